// The step history: after any sequence of squeezes, pans and Redos, undoing k
// steps gives the picture of k steps before, bit for bit, and reapplying them
// gives it back; a step that changed nothing is not kept; each step has its
// name; memory stays under the bound whatever the steps.

#include "history/StepHistory.h"

#include "history/PanStep.h"
#include "history/PictureStep.h"
#include "tests/support/BoxSize.h"
#include "tests/support/DistinctPicture.h"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace vorunda::test {
namespace {

// A picture in memory that reads and writes blocks a row at a time, as the
// picture box does: the long runs below would take minutes pixel by pixel.
// Its snapshots are the plain ones of every surface.
class RowSurface : public MemorySurface {
public:
    explicit RowSurface(MemorySurface picture) : MemorySurface(std::move(picture)) {}

    void readBlock(PixelBlock block, Color* colors, std::ptrdiff_t stride) const override {
        for (int j = 0; j < block.height; ++j) {
            for (int i = 0; i < block.width; ++i) {
                const int x = block.x + i;
                const int y = block.y + j;
                colors[j * stride + i] = inside(x, y) ? at(x, y) : NO_COLOR;
            }
        }
    }
    void writeBlock(PixelBlock block, const Color* colors, std::ptrdiff_t stride) override {
        for (int j = 0; j < block.height; ++j) {
            for (int i = 0; i < block.width; ++i) {
                const int x = block.x + i;
                const int y = block.y + j;
                if (inside(x, y)) {
                    at(x, y) = colors[j * stride + i];
                }
            }
        }
    }

private:
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < W() && y < H(); }
};

// A row picture with snapshots of its own, as the picture box has: a whole
// copy of itself, swapped back in one move.
class SnapshotSurface : public RowSurface {
public:
    using RowSurface::RowSurface;

    std::unique_ptr<PictureSnapshot> takeSnapshot() const override {
        return std::make_unique<Kept>(*this);
    }
    bool showsSnapshot(const PictureSnapshot& snapshot) const override {
        const auto* kept = dynamic_cast<const Kept*>(&snapshot);
        return kept != nullptr && differingPixels(kept->picture, *this) == 0;
    }
    bool exchangeSnapshot(PictureSnapshot& snapshot) override {
        auto* kept = dynamic_cast<Kept*>(&snapshot);
        if (kept == nullptr || kept->picture.W() != W() || kept->picture.H() != H()) {
            return false;
        }
        std::swap(static_cast<MemorySurface&>(*this), kept->picture);
        return true;
    }

private:
    struct Kept final : PictureSnapshot {
        explicit Kept(const MemorySurface& picture) : picture(picture) {}
        std::size_t bytes() const override {
            return 4 * static_cast<std::size_t>(picture.W() * picture.H());
        }
        MemorySurface picture;
    };
};

// The picture a test starts from, with plain snapshots or its own.
std::unique_ptr<RowSurface> startingPicture(int width, int height, bool ownSnapshots) {
    MemorySurface picture = distinctSurface(width, height);
    if (ownSnapshots) {
        return std::make_unique<SnapshotSurface>(std::move(picture));
    }
    return std::make_unique<RowSurface>(std::move(picture));
}

// Each kind of step as the program takes it: a snapshot of the picture, the
// change, and the step recorded.
void recordPan(StepHistory& history, PictureSurface& picture, PanDirection direction) {
    const std::unique_ptr<PictureSnapshot> before = picture.takeSnapshot();
    panPicture(picture, direction);
    history.record(std::make_unique<PanStep>(picture, direction, *before));
}

template <typename Change>
void recordChange(StepHistory& history, PictureSurface& picture, std::string_view name,
                  Change change) {
    std::unique_ptr<PictureSnapshot> before = picture.takeSnapshot();
    change();
    history.record(std::make_unique<PictureStep>(picture, name, std::move(before)));
}

// Random steps of each kind on one picture.
class StepTaker {
public:
    StepTaker(StepHistory& history, MemorySurface& picture, unsigned seed)
        : history_(history), picture_(picture), random_(seed) {}

    // A squeeze's square about a pixel of the picture (also reaching past the
    // edges), with its pixels changed as a squeeze changes them: to other
    // colors.
    void squeeze() {
        const int r = pick(6, 104);
        const int left = pick(0, BOX_W - 1) - r;
        const int top = pick(0, BOX_H - 1) - r;
        const Color shift = makeColor(pick(1, 255), pick(0, 255), 0);
        recordChange(history_, picture_, "縮み", [&] {
            for (int y = std::max(top, 0); y < std::min(top + 2 * r + 1, BOX_H); ++y) {
                for (int x = std::max(left, 0); x < std::min(left + 2 * r + 1, BOX_W); ++x) {
                    picture_.at(x, y) ^= shift;
                }
            }
        });
    }
    void pan() { recordPan(history_, picture_, static_cast<PanDirection>(pick(0, 3))); }
    // Redo: the picture of the last Start painted back over the whole box.
    void redo() {
        const int blue = pick(0, 255);
        recordChange(history_, picture_, "やり直し", [&] {
            for (int y = 0; y < BOX_H; ++y) {
                for (int x = 0; x < BOX_W; ++x) {
                    picture_.at(x, y) = makeColor(x % 256, 255 - y % 256, blue);
                }
            }
        });
    }
    void any() {
        switch (pick(0, 2)) {
        case 0:
            squeeze();
            break;
        case 1:
            pan();
            break;
        default:
            redo();
            break;
        }
    }

    int pick(int low, int high) { return std::uniform_int_distribution(low, high)(random_); }

private:
    StepHistory& history_;
    MemorySurface& picture_;
    std::mt19937 random_;
};

struct SequenceCase {
    unsigned seed;
    int steps;
    bool ownSnapshots; // the picture's own snapshots, as the box has
};

class UndoTable : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(UndoTable, UndoingKStepsGivesThePictureOfKStepsBefore) {
    const SequenceCase c = GetParam();
    const std::unique_ptr<RowSurface> surface = startingPicture(BOX_W, BOX_H, c.ownSnapshots);
    RowSurface& picture = *surface;
    StepHistory history;
    StepTaker taker(history, picture, c.seed);
    std::vector<MemorySurface> pictures{picture};
    for (int i = 0; i < c.steps; ++i) {
        taker.any();
        pictures.push_back(picture);
    }
    ASSERT_EQ(history.done(), static_cast<std::size_t>(c.steps));

    for (int k = 1; k <= c.steps; ++k) {
        history.undo();
        ASSERT_EQ(differingPixels(picture, pictures[c.steps - k]), 0) << "undone " << k;
    }
    EXPECT_FALSE(history.canUndo());
    for (int k = 1; k <= c.steps; ++k) {
        history.reapply();
        ASSERT_EQ(differingPixels(picture, pictures[k]), 0) << "reapplied " << k;
    }
    EXPECT_FALSE(history.canReapply());

    // Back some steps, and a new step: the steps undone are gone.
    const int back = (c.steps + 1) / 2;
    for (int k = 0; k < back; ++k) {
        history.undo();
    }
    taker.any();
    EXPECT_FALSE(history.canReapply());
    EXPECT_EQ(history.size(), static_cast<std::size_t>(c.steps - back + 1));
    history.undo();
    EXPECT_EQ(differingPixels(picture, pictures[c.steps - back]), 0);
}

INSTANTIATE_TEST_SUITE_P(Sequences, UndoTable,
                         ::testing::Values(SequenceCase{1, 1, false}, SequenceCase{2, 2, false},
                                           SequenceCase{3, 5, false}, SequenceCase{4, 12, false},
                                           SequenceCase{5, 30, false}, SequenceCase{6, 30, false},
                                           SequenceCase{3, 5, true}, SequenceCase{4, 12, true},
                                           SequenceCase{6, 30, true}),
                         [](const auto& info) {
                             return "seed" + std::to_string(info.param.seed) + "_" +
                                    std::to_string(info.param.steps) + "steps" +
                                    (info.param.ownSnapshots ? "_ownSnapshots" : "");
                         });

TEST(StepHistory, UndoAndReapplyWithNoStepChangeNothing) {
    RowSurface picture(distinctSurface(BOX_W, BOX_H));
    const MemorySurface before = picture;
    StepHistory history;
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.canReapply());
    history.undo();
    history.reapply();
    EXPECT_EQ(differingPixels(picture, before), 0);
}

TEST(StepHistory, ANewPictureStartsANewHistory) {
    RowSurface picture(distinctSurface(BOX_W, BOX_H));
    StepHistory history;
    StepTaker taker(history, picture, 9);
    taker.squeeze();
    taker.pan();
    history.undo();
    history.clear();
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.canReapply());
    EXPECT_EQ(history.bytes(), 0u);
}

// A change that leaves the picture as it was records no step, and leaves the
// steps undone to be taken again.
struct UnchangedCase {
    const char* name;
    MemorySurface picture;
    // The change, recorded as the program records it.
    void (*change)(StepHistory&, PictureSurface&);
};

void PrintTo(const UnchangedCase& c, std::ostream* out) {
    *out << c.name;
}

class UnchangedTable : public ::testing::TestWithParam<UnchangedCase> {};

TEST_P(UnchangedTable, RecordsNoStep) {
    const UnchangedCase& c = GetParam();
    for (const bool ownSnapshots : {false, true}) {
        const std::unique_ptr<RowSurface> picture =
            ownSnapshots ? std::make_unique<SnapshotSurface>(c.picture)
                         : std::make_unique<RowSurface>(c.picture);
        StepHistory history;
        recordChange(history, *picture, "縮み", [&] { picture->at(3, 4) ^= 0x10101; });
        history.undo();
        ASSERT_EQ(differingPixels(*picture, c.picture), 0);

        c.change(history, *picture);

        EXPECT_EQ(differingPixels(*picture, c.picture), 0);
        EXPECT_EQ(history.size(), 1u) << "own snapshots " << ownSnapshots;
        EXPECT_EQ(history.done(), 0u);
        EXPECT_EQ(history.reapplyText(), "縮み");
    }
}

// A picture whose rows repeat every 30 pixels: a pan up or down leaves it as
// it was.
MemorySurface stripes() {
    MemorySurface picture(BOX_W, 240);
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < BOX_W; ++x) {
            picture.at(x, y) = makeColor(x % 256, (y % 30) * 8, 7);
        }
    }
    return picture;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, UnchangedTable,
    ::testing::Values(UnchangedCase{"pan_of_a_blank_picture",
                                    MemorySurface(BOX_W, BOX_H, makeColor(240, 240, 240)),
                                    [](StepHistory& h, PictureSurface& p) {
                                        recordPan(h, p, PanDirection::Left);
                                    }},
                      UnchangedCase{"pan_along_repeating_rows", stripes(),
                                    [](StepHistory& h, PictureSurface& p) {
                                        recordPan(h, p, PanDirection::Down);
                                    }},
                      UnchangedCase{"picture_painted_with_itself", distinctSurface(BOX_W, BOX_H),
                                    [](StepHistory& h, PictureSurface& p) {
                                        recordChange(h, p, "やり直し", [&] {
                                            const MemorySurface same = copyOfSurface(p);
                                            for (int y = 0; y < BOX_H; ++y) {
                                                for (int x = 0; x < BOX_W; ++x) {
                                                    p.writePixel(x, y, same.at(x, y));
                                                }
                                            }
                                        });
                                    }},
                      UnchangedCase{"no_write_at_all", distinctSurface(BOX_W, BOX_H),
                                    [](StepHistory& h, PictureSurface& p) {
                                        recordChange(h, p, "縮み", [] {});
                                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// The names of the steps undo and reapply would take, for each kind of step.
TEST(StepHistory, NamesTheStepsToTake) {
    RowSurface picture(distinctSurface(BOX_W, BOX_H));
    StepHistory history;
    EXPECT_EQ(history.undoText(), "");
    EXPECT_EQ(history.reapplyText(), "");
    StepTaker taker(history, picture, 3);
    taker.squeeze();
    EXPECT_EQ(history.undoText(), "縮み");
    taker.pan();
    EXPECT_EQ(history.undoText(), "画像の移動");
    taker.redo();
    EXPECT_EQ(history.undoText(), "やり直し");
    EXPECT_EQ(history.reapplyText(), "");
    history.undo();
    EXPECT_EQ(history.undoText(), "画像の移動");
    EXPECT_EQ(history.reapplyText(), "やり直し");
    history.undo();
    history.undo();
    EXPECT_EQ(history.undoText(), "");
    EXPECT_EQ(history.reapplyText(), "縮み");
}

// A step keeps only what it changed: a pan no pixels, a squeeze or Redo the
// picture it replaced, at four bytes a pixel.
TEST(StepHistory, AStepKeepsOnlyWhatItChanged) {
    for (const bool ownSnapshots : {false, true}) {
        const std::unique_ptr<RowSurface> picture = startingPicture(BOX_W, BOX_H, ownSnapshots);
        StepHistory history;
        StepTaker taker(history, *picture, 5);
        taker.pan();
        const std::size_t pan = history.bytes();
        EXPECT_LT(pan, 100u);
        taker.squeeze();
        const std::size_t squeeze = history.bytes() - pan;
        EXPECT_GE(squeeze, std::size_t{BOX_W} * BOX_H * 4u);
        EXPECT_LT(squeeze, std::size_t{BOX_W} * BOX_H * 4u + 200u);
    }
}

// At the largest picture the grids hold, 300 x 300, a hundred Redos (the
// largest step) all stay.
TEST(StepHistory, KeepsAtLeastAHundredOfTheLargestSteps) {
    for (const bool ownSnapshots : {false, true}) {
        const std::unique_ptr<RowSurface> picture = startingPicture(300, 300, ownSnapshots);
        StepHistory history;
        for (int i = 0; i < 100; ++i) {
            recordChange(history, *picture, "やり直し", [&] { picture->at(i, i) ^= 0x10101; });
        }
        EXPECT_EQ(history.size(), 100u) << "own snapshots " << ownSnapshots;
        EXPECT_LE(history.bytes(), StepHistory::DEFAULT_BYTE_LIMIT);
    }
}

// 10,000 random steps, undos, reapplies and new pictures: the history never
// holds more than its bound, drops a step for it only with at least 100 kept,
// and the steps taken after still undo exactly.
TEST(StepHistory, MemoryStaysUnderTheBoundOverTenThousandRandomSteps) {
    SnapshotSurface picture(distinctSurface(BOX_W, BOX_H));
    StepHistory history;
    StepTaker taker(history, picture, 2024);
    std::size_t most = 0;
    int drops = 0;
    for (int i = 0; i < 10000; ++i) {
        const int choice = taker.pick(0, 999);
        if (choice < 700) {
            // A new step forgets the steps undone; only the bound drops more.
            const std::size_t expected = history.done() + 1;
            taker.any();
            if (history.size() < expected) {
                ++drops;
                ASSERT_GE(history.size(), 100u) << "after event " << i;
            }
        } else if (choice < 850) {
            history.undo();
        } else if (choice < 999) {
            history.reapply();
        } else {
            history.clear();
        }
        most = std::max(most, history.bytes());
        ASSERT_LE(history.bytes(), StepHistory::DEFAULT_BYTE_LIMIT) << "after event " << i;
    }
    EXPECT_GT(drops, 0);
    EXPECT_GT(most, StepHistory::DEFAULT_BYTE_LIMIT / 2);

    std::vector<MemorySurface> pictures{picture};
    for (int i = 0; i < 20; ++i) {
        taker.any();
        pictures.push_back(picture);
    }
    for (int k = 1; k <= 20; ++k) {
        history.undo();
        ASSERT_EQ(differingPixels(picture, pictures[20 - k]), 0) << "undone " << k;
    }
}

} // namespace
} // namespace vorunda::test
