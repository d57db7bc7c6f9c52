#include "pan/CyclicPan.h"

#include "tests/support/BoxSize.h"
#include "tests/support/DistinctPicture.h"
#include "tests/support/MemorySurface.h"

#include <array>
#include <cstddef>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace vorunda::test {
namespace {

enum class Button { Up, Down, Left, Right };

const char* nameOf(Button button) {
    switch (button) {
    case Button::Up:
        return "Up";
    case Button::Down:
        return "Down";
    case Button::Left:
        return "Left";
    case Button::Right:
        return "Right";
    }
    return "?";
}

void press(Button button, PictureSurface& surface) {
    switch (button) {
    case Button::Up:
        PanUp(surface);
        break;
    case Button::Down:
        PanDown(surface);
        break;
    case Button::Left:
        PanLeft(surface);
        break;
    case Button::Right:
        PanRight(surface);
        break;
    }
}

int wrap(int value, int modulus) {
    return ((value % modulus) + modulus) % modulus;
}

// The picture a press should leave: the old one shifted cyclically by 30.
MemorySurface cyclicShift(const MemorySurface& before, Button button) {
    const int width = static_cast<int>(before.W());
    const int height = static_cast<int>(before.H());
    MemorySurface after(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            switch (button) {
            case Button::Up:
                after.at(x, y) = before.at(x, wrap(y + PAN_SHIFT, height));
                break;
            case Button::Down:
                after.at(x, y) = before.at(x, wrap(y - PAN_SHIFT, height));
                break;
            case Button::Left:
                after.at(x, y) = before.at(wrap(x + PAN_SHIFT, width), y);
                break;
            case Button::Right:
                after.at(x, y) = before.at(wrap(x - PAN_SHIFT, width), y);
                break;
            }
        }
    }
    return after;
}

// Reports the first pixel where two pictures of the same size differ.
::testing::AssertionResult samePicture(const MemorySurface& actual, const MemorySurface& expected) {
    if (actual.W() != expected.W() || actual.H() != expected.H()) {
        return ::testing::AssertionFailure() << "sizes differ";
    }
    for (int y = 0; y < static_cast<int>(actual.H()); ++y) {
        for (int x = 0; x < static_cast<int>(actual.W()); ++x) {
            if (actual.at(x, y) != expected.at(x, y)) {
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << actual.at(x, y) << ", expected "
                       << expected.at(x, y);
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// One press on a picture of a given size: either it shifts the picture
// cyclically, or (when the size is outside what the passes allow) it leaves
// the picture exactly as it was.
struct PressCase {
    int width;
    int height;
    Button button;
    bool shifts;
};

void PrintTo(const PressCase& c, std::ostream* out) {
    *out << nameOf(c.button) << " on " << c.width << " x " << c.height;
}

template <typename Case> std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    return std::string(nameOf(info.param.button)) + "_" + std::to_string(info.param.width) + "x" +
           std::to_string(info.param.height);
}

class PanPress : public ::testing::TestWithParam<PressCase> {};

TEST_P(PanPress, LeavesTheCyclicShiftOrAnUnchangedPicture) {
    const PressCase& c = GetParam();
    const MemorySurface before = distinctSurface(c.width, c.height);
    MemorySurface surface = before;

    press(c.button, surface);

    EXPECT_TRUE(samePicture(surface, c.shifts ? cyclicShift(before, c.button) : before));
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, PanPress,
    ::testing::Values(
        // The picture box of the main window.
        PressCase{BOX_W, BOX_H, Button::Up, true}, PressCase{BOX_W, BOX_H, Button::Down, true},
        PressCase{BOX_W, BOX_H, Button::Left, true}, PressCase{BOX_W, BOX_H, Button::Right, true},
        // Small and not square: only one or two rows or columns stay in place.
        PressCase{45, 31, Button::Up, true}, PressCase{45, 31, Button::Down, true},
        PressCase{45, 31, Button::Left, true}, PressCase{45, 31, Button::Right, true},
        // The largest area the grids allow.
        PressCase{300, 300, Button::Up, true}, PressCase{300, 300, Button::Right, true},
        // Exactly 30 along the shift: every pixel comes back to its own place.
        PressCase{BOX_W, 30, Button::Up, true}, PressCase{BOX_W, 30, Button::Down, true},
        PressCase{30, BOX_H, Button::Left, true}, PressCase{30, BOX_H, Button::Right, true},
        // A narrow picture still pans vertically, a flat one horizontally.
        PressCase{7, 60, Button::Up, true}, PressCase{7, 60, Button::Down, true},
        PressCase{60, 7, Button::Left, true}, PressCase{60, 7, Button::Right, true},
        // Fewer than 30 along the shift: refused, so no NO_COLOR reaches the area.
        PressCase{BOX_W, 29, Button::Up, false}, PressCase{BOX_W, 29, Button::Down, false},
        PressCase{29, BOX_H, Button::Left, false}, PressCase{29, BOX_H, Button::Right, false},
        PressCase{0, 0, Button::Up, false}, PressCase{0, 0, Button::Left, false},
        // Wider or higher than the strip buffer holds: refused.
        PressCase{301, BOX_H, Button::Up, false}, PressCase{301, BOX_H, Button::Left, false},
        PressCase{BOX_W, 301, Button::Down, false}, PressCase{BOX_W, 301, Button::Right, false}),
    caseName<PressCase>);

// A press followed by its opposite gives the picture back bit for bit.
struct RoundTrip {
    const char* name;
    int width;
    int height;
    Button first;
    Button second;
};

void PrintTo(const RoundTrip& c, std::ostream* out) {
    *out << c.name;
}

class PanRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(PanRoundTrip, GivesThePictureBack) {
    const RoundTrip& c = GetParam();
    const MemorySurface before = distinctSurface(c.width, c.height);
    MemorySurface surface = before;

    press(c.first, surface);
    ASSERT_FALSE(samePicture(surface, before));
    press(c.second, surface);

    EXPECT_TRUE(samePicture(surface, before));
}

INSTANTIATE_TEST_SUITE_P(
    Opposites, PanRoundTrip,
    ::testing::Values(RoundTrip{"UpThenDown", BOX_W, BOX_H, Button::Up, Button::Down},
                      RoundTrip{"DownThenUp", BOX_W, BOX_H, Button::Down, Button::Up},
                      RoundTrip{"LeftThenRight", BOX_W, BOX_H, Button::Left, Button::Right},
                      RoundTrip{"RightThenLeft", BOX_W, BOX_H, Button::Right, Button::Left},
                      RoundTrip{"UpThenDownSmall", 45, 31, Button::Up, Button::Down},
                      RoundTrip{"LeftThenRightSmall", 45, 31, Button::Left, Button::Right}),
    [](const ::testing::TestParamInfo<RoundTrip>& info) { return std::string(info.param.name); });

// The rows and columns that wrap around are the saved ones, not NO_COLOR: the
// row at H - 30 after Up shows the old row 0 (it briefly read row H while
// shifting), and likewise column W - 30 after Left.
TEST(PanEdges, WrappedRowAndColumnShowTheOldFirstOnes) {
    const MemorySurface before = distinctSurface(BOX_W, BOX_H);

    MemorySurface up = before;
    PanUp(up);
    MemorySurface left = before;
    PanLeft(left);

    for (int x = 0; x < BOX_W; ++x) {
        EXPECT_EQ(up.at(x, BOX_H - PAN_SHIFT), before.at(x, 0)) << "column " << x;
    }
    for (int y = 0; y < BOX_H; ++y) {
        EXPECT_EQ(left.at(BOX_W - PAN_SHIFT, y), before.at(0, y)) << "row " << y;
    }
}

// A box without a loaded picture shifts its background onto itself.
TEST(PanEdges, BlankSurfaceStaysBlank) {
    constexpr Color BACKGROUND = makeColor(0xF0, 0xF0, 0xF0);
    const MemorySurface blank(BOX_W, BOX_H, BACKGROUND);
    for (Button button : {Button::Up, Button::Down, Button::Left, Button::Right}) {
        MemorySurface surface = blank;
        press(button, surface);
        EXPECT_TRUE(samePicture(surface, blank)) << nameOf(button);
    }
}

// Every 30-pixel step of a full cycle lands where the arithmetic says: seven
// presses of Up on 210 rows bring the picture back, six do not.
TEST(PanEdges, FullCycleReturnsThePicture) {
    const MemorySurface before = distinctSurface(50, 210);
    MemorySurface surface = before;
    for (int press = 1; press <= 6; ++press) {
        PanUp(surface);
        EXPECT_FALSE(samePicture(surface, before)) << "after " << press << " presses";
    }
    PanUp(surface);
    EXPECT_TRUE(samePicture(surface, before));
}

// One call of a pan into a surface that offers only single pixels: a read with
// the colour it gave, or a write with the colour it set.
struct PixelCall {
    bool isWrite;
    float x;
    float y;
    Color color;

    friend bool operator==(const PixelCall&, const PixelCall&) = default;
};

std::ostream& operator<<(std::ostream& out, const PixelCall& call) {
    return out << (call.isWrite ? "write (" : "read (") << call.x << ", " << call.y << ") "
               << call.color;
}

// A surface with single pixels only, so the base class's plain block versions
// turn every block into pixel calls; it records them in the order they come.
// Through such a surface the order is observable: a read outside the area
// gives NO_COLOR, and a pixel written before it is read gives the new colour.
class CallLogSurface : public PictureSurface {
public:
    explicit CallLogSurface(MemorySurface picture) : picture_(std::move(picture)) {}

    double W() const override { return picture_.W(); }
    double H() const override { return picture_.H(); }
    Color readPixel(float x, float y) const override {
        const Color color = picture_.readPixel(x, y);
        calls_.push_back({false, x, y, color});
        return color;
    }
    void writePixel(float x, float y, Color color) override {
        calls_.push_back({true, x, y, color});
        picture_.writePixel(x, y, color);
    }

    const std::vector<PixelCall>& calls() const { return calls_; }

private:
    MemorySurface picture_;
    mutable std::vector<PixelCall> calls_;
};

// The pans written out pixel by pixel, in the order in which they call the
// surface: the save and restore passes visit their block column by column,
// each column from its top (as the plain block versions do), and the shift
// pass moves one row segment at a time, reading it whole before writing it.
class ReferencePan {
public:
    explicit ReferencePan(PictureSurface& surface)
        : surface_(surface), width_(static_cast<int>(surface.W())),
          height_(static_cast<int>(surface.H())) {}

    void press(Button button) {
        switch (button) {
        case Button::Up:
            up();
            break;
        case Button::Down:
            down();
            break;
        case Button::Left:
            left();
            break;
        case Button::Right:
            right();
            break;
        }
    }

private:
    void up() {
        const int firstWrapped = height_ - PAN_SHIFT;
        for (int x = 0; x <= width_; ++x) {
            for (int y = 0; y < PAN_SHIFT; ++y) {
                strip_[y][x] = read(x, y);
            }
        }
        for (int y = 0; y <= height_ - PAN_SHIFT; ++y) {
            moveRowSegment(0, y + PAN_SHIFT, width_ + 1, 0, y);
        }
        for (int x = 0; x <= width_; ++x) {
            for (int y = firstWrapped; y <= height_; ++y) {
                write(x, y, strip_[y - firstWrapped][x]);
            }
        }
    }

    void down() {
        const int firstLeaving = height_ - PAN_SHIFT;
        for (int x = 0; x <= width_; ++x) {
            for (int y = firstLeaving; y <= height_; ++y) {
                strip_[y - firstLeaving][x] = read(x, y);
            }
        }
        for (int y = height_ - PAN_SHIFT; y >= 0; --y) {
            moveRowSegment(0, y, width_ + 1, 0, y + PAN_SHIFT);
        }
        for (int x = 0; x <= width_; ++x) {
            for (int y = 0; y < PAN_SHIFT; ++y) {
                write(x, y, strip_[y][x]);
            }
        }
    }

    void left() {
        const int firstWrapped = width_ - PAN_SHIFT;
        for (int x = 0; x < PAN_SHIFT; ++x) {
            for (int y = 0; y <= height_; ++y) {
                strip_[x][y] = read(x, y);
            }
        }
        for (int y = 0; y <= height_; ++y) {
            moveRowSegment(PAN_SHIFT, y, width_ - PAN_SHIFT + 1, 0, y);
        }
        for (int x = firstWrapped; x <= width_; ++x) {
            for (int y = 0; y <= height_; ++y) {
                write(x, y, strip_[x - firstWrapped][y]);
            }
        }
    }

    void right() {
        const int firstLeaving = width_ - PAN_SHIFT;
        for (int x = firstLeaving; x <= width_; ++x) {
            for (int y = 0; y <= height_; ++y) {
                strip_[x - firstLeaving][y] = read(x, y);
            }
        }
        for (int y = 0; y <= height_; ++y) {
            moveRowSegment(0, y, width_ - PAN_SHIFT + 1, PAN_SHIFT, y);
        }
        for (int x = 0; x < PAN_SHIFT; ++x) {
            for (int y = 0; y <= height_; ++y) {
                write(x, y, strip_[x][y]);
            }
        }
    }

    // Pixels fromX .. fromX + count - 1 of row fromY go to toX .. of row toY.
    void moveRowSegment(int fromX, int fromY, int count, int toX, int toY) {
        std::vector<Color> segment;
        for (int i = 0; i < count; ++i) {
            segment.push_back(read(fromX + i, fromY));
        }
        for (int i = 0; i < count; ++i) {
            write(toX + i, toY, segment[static_cast<std::size_t>(i)]);
        }
    }

    Color read(int x, int y) {
        return surface_.readPixel(static_cast<float>(x), static_cast<float>(y));
    }
    void write(int x, int y, Color color) {
        surface_.writePixel(static_cast<float>(x), static_cast<float>(y), color);
    }

    PictureSurface& surface_;
    int width_;
    int height_;
    // Strip index 0 .. 30 by position 0 .. 300, zero at the start of a press.
    std::array<std::array<Color, 301>, PAN_SHIFT + 1> strip_{};
};

struct CallOrderCase {
    int width;
    int height;
    Button button;
};

void PrintTo(const CallOrderCase& c, std::ostream* out) {
    *out << nameOf(c.button) << " on " << c.width << " x " << c.height;
}

class PanCallOrder : public ::testing::TestWithParam<CallOrderCase> {};

// Every read and write of a press, with its coordinates and colour, comes in
// the same order as in the pixel-by-pixel form: a pass that reads a pixel
// after another pass wrote it, or a pixel outside the area where the
// reference reads inside, shows here even where the picture comes out right.
TEST_P(PanCallOrder, MatchesThePixelByPixelForm) {
    const CallOrderCase& c = GetParam();
    CallLogSurface actual(distinctSurface(c.width, c.height));
    CallLogSurface expected(distinctSurface(c.width, c.height));

    press(c.button, actual);
    ReferencePan(expected).press(c.button);

    const std::vector<PixelCall>& got = actual.calls();
    const std::vector<PixelCall>& want = expected.calls();
    for (std::size_t i = 0; i < got.size() && i < want.size(); ++i) {
        ASSERT_EQ(got[i], want[i]) << "call " << i << " of " << want.size();
    }
    EXPECT_EQ(got.size(), want.size());
}

INSTANTIATE_TEST_SUITE_P(
    SmallSurfaces, PanCallOrder,
    ::testing::Values(
        // Not square, so a pass run along the wrong axis shows.
        CallOrderCase{34, 32, Button::Up}, CallOrderCase{34, 32, Button::Down},
        CallOrderCase{34, 32, Button::Left}, CallOrderCase{34, 32, Button::Right},
        // Exactly 30 along the shift: the saved lines and the restored ones overlap.
        CallOrderCase{30, 30, Button::Up}, CallOrderCase{30, 30, Button::Down},
        CallOrderCase{30, 30, Button::Left}, CallOrderCase{30, 30, Button::Right}),
    caseName<CallOrderCase>);

} // namespace
} // namespace vorunda::test
