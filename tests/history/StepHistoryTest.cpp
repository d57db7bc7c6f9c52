// The step history: after any sequence of squeezes, pans and Redos, undoing k
// steps gives the picture of k steps before, bit for bit, and reapplying them
// gives it back; memory stays under the bound whatever the steps.

#include "history/StepHistory.h"

#include "tests/support/BoxSize.h"
#include "tests/support/DistinctPicture.h"

#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace vorunda::test {
namespace {

// A picture in memory that reads and writes blocks a row at a time, as the
// picture box does: the long runs below would take minutes pixel by pixel.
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

// A row picture that also keeps whole snapshots of itself, as the picture box
// does: a Redo then keeps the snapshot, and undo swaps it back.
class SnapshotSurface : public RowSurface {
public:
    using RowSurface::RowSurface;

    std::unique_ptr<PictureSnapshot> takeSnapshot() const override {
        return std::make_unique<Kept>(*this);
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

// The picture a test starts from, with or without snapshots of its own.
std::unique_ptr<RowSurface> startingPicture(int width, int height, bool snapshots) {
    MemorySurface picture = distinctSurface(width, height);
    if (snapshots) {
        return std::make_unique<SnapshotSurface>(std::move(picture));
    }
    return std::make_unique<RowSurface>(std::move(picture));
}

// A picture whose blocks hold nothing: for counting what the history keeps
// over long runs, where only the sizes of the blocks matter.
class BlankSurface : public MemorySurface {
public:
    using MemorySurface::MemorySurface;
    void readBlock(PixelBlock, Color*, std::ptrdiff_t) const override {}
    void writeBlock(PixelBlock, const Color*, std::ptrdiff_t) override {}
    void moveBlock(PixelBlock, int, int) override {}
};

// One step of each kind, as the window takes it: recorded, then done (on a
// blank picture, only recorded).
class StepTaker {
public:
    StepTaker(StepHistory& history, MemorySurface& picture, unsigned seed, bool paint = true)
        : history_(history), picture_(picture), random_(seed), paint_(paint) {}

    // A squeeze's square, anywhere (also reaching past the edges), with its
    // pixels changed as a squeeze changes them: to colors of the picture.
    void squeeze() {
        const int r = pick(6, 104);
        const PixelBlock square{pick(-20, BOX_W) - r, pick(-20, BOX_H) - r, 2 * r + 1, 2 * r + 1};
        history_.squeezing(picture_, square);
        if (!paint_) {
            return;
        }
        const Color shift = makeColor(pick(0, 255), pick(0, 255), 0);
        for (int y = std::max(square.y, 0); y < std::min(square.y + square.height, BOX_H); ++y) {
            for (int x = std::max(square.x, 0); x < std::min(square.x + square.width, BOX_W); ++x) {
                picture_.at(x, y) ^= shift;
            }
        }
    }
    void pan() {
        const auto direction = static_cast<PanDirection>(pick(0, 3));
        history_.panning(direction);
        if (paint_) {
            panPicture(picture_, direction);
        }
    }
    // Redo: the picture of the last Start painted back over the whole box.
    void redo() {
        history_.replacing(picture_);
        for (int y = 0; paint_ && y < BOX_H; ++y) {
            for (int x = 0; x < BOX_W; ++x) {
                picture_.at(x, y) = makeColor(x % 256, 255 - y % 256, pick(0, 3));
            }
        }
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
    bool paint_;
};

struct SequenceCase {
    unsigned seed;
    int steps;
    bool snapshots; // Redo keeps the picture's own snapshot
};

class UndoTable : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(UndoTable, UndoingKStepsGivesThePictureOfKStepsBefore) {
    const SequenceCase c = GetParam();
    const std::unique_ptr<RowSurface> surface = startingPicture(BOX_W, BOX_H, c.snapshots);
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
        history.undo(picture);
        ASSERT_EQ(differingPixels(picture, pictures[c.steps - k]), 0) << "undone " << k;
    }
    EXPECT_FALSE(history.canUndo());
    for (int k = 1; k <= c.steps; ++k) {
        history.reapply(picture);
        ASSERT_EQ(differingPixels(picture, pictures[k]), 0) << "reapplied " << k;
    }
    EXPECT_FALSE(history.canReapply());

    // Back some steps, and a new step: the steps undone are gone.
    const int back = (c.steps + 1) / 2;
    for (int k = 0; k < back; ++k) {
        history.undo(picture);
    }
    taker.any();
    EXPECT_FALSE(history.canReapply());
    EXPECT_EQ(history.size(), static_cast<std::size_t>(c.steps - back + 1));
    history.undo(picture);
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
                                    (info.param.snapshots ? "_snapshots" : "");
                         });

TEST(StepHistory, UndoAndReapplyWithNoStepChangeNothing) {
    RowSurface picture(distinctSurface(BOX_W, BOX_H));
    const MemorySurface before = picture;
    StepHistory history;
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.canReapply());
    history.undo(picture);
    history.reapply(picture);
    EXPECT_EQ(differingPixels(picture, before), 0);
}

TEST(StepHistory, ANewPictureStartsANewHistory) {
    RowSurface picture(distinctSurface(BOX_W, BOX_H));
    StepHistory history;
    StepTaker taker(history, picture, 9);
    taker.squeeze();
    taker.pan();
    history.undo(picture);
    history.clear();
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.canReapply());
    EXPECT_EQ(history.bytes(), 0u);
}

// A step keeps only what it changed: a pan keeps no pixels, a squeeze its
// square, Redo the picture.
TEST(StepHistory, AStepKeepsOnlyWhatItChanged) {
    RowSurface picture(distinctSurface(BOX_W, BOX_H));
    StepHistory history;
    history.panning(PanDirection::Left);
    const std::size_t pan = history.bytes();
    EXPECT_LT(pan, 100u);
    history.squeezing(picture, {10, 10, 41, 41});
    EXPECT_EQ(history.bytes() - pan - pan, 41u * 41u * 3u);
    const std::size_t squeeze = history.bytes();
    history.replacing(picture);
    EXPECT_EQ(history.bytes() - squeeze - pan, std::size_t{BOX_W} * BOX_H * 3u);

    // A picture with snapshots of its own: Redo keeps that, four bytes a pixel.
    SnapshotSurface own(distinctSurface(BOX_W, BOX_H));
    history.clear();
    history.replacing(own);
    EXPECT_EQ(history.bytes() - pan, std::size_t{BOX_W} * BOX_H * 4u);
}

// At the largest picture the grids hold, 300 x 300, a hundred Redos (the
// largest step) all stay: a snapshot too large for that is not taken.
TEST(StepHistory, KeepsAtLeastAHundredOfTheLargestSteps) {
    for (const bool snapshots : {false, true}) {
        const std::unique_ptr<RowSurface> picture = startingPicture(300, 300, snapshots);
        StepHistory history;
        for (int i = 0; i < 100; ++i) {
            history.replacing(*picture);
        }
        EXPECT_EQ(history.size(), 100u) << "snapshots " << snapshots;
        EXPECT_LE(history.bytes(), StepHistory::DEFAULT_BYTE_LIMIT);
    }
}

// 10,000 random steps, undos, reapplies and new pictures: the history never
// holds more than its bound, drops a step for it only with at least 100 kept,
// and the steps taken after still undo exactly. The run records blocks of the
// real sizes on a blank picture: what is kept is counted, not compared.
TEST(StepHistory, MemoryStaysUnderTheBoundOverTenThousandRandomSteps) {
    BlankSurface blank(BOX_W, BOX_H);
    StepHistory history;
    StepTaker taker(history, blank, 2024, false);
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
            history.undo(blank);
        } else if (choice < 999) {
            history.reapply(blank);
        } else {
            history.clear();
        }
        most = std::max(most, history.bytes());
        ASSERT_LE(history.bytes(), StepHistory::DEFAULT_BYTE_LIMIT) << "after event " << i;
    }
    EXPECT_GT(drops, 0);
    EXPECT_GT(most, StepHistory::DEFAULT_BYTE_LIMIT / 2);

    RowSurface picture(distinctSurface(BOX_W, BOX_H));
    StepTaker painter(history, picture, 7);
    std::vector<MemorySurface> pictures{picture};
    for (int i = 0; i < 20; ++i) {
        painter.any();
        pictures.push_back(picture);
    }
    for (int k = 1; k <= 20; ++k) {
        history.undo(picture);
        ASSERT_EQ(differingPixels(picture, pictures[20 - k]), 0) << "undone " << k;
    }
}

} // namespace
} // namespace vorunda::test
