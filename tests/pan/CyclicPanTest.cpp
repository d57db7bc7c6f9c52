#include "pan/CyclicPan.h"

#include "engine/MemorySurface.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace vorunda {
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

// A picture in which every pixel has its own colour, so any misplaced pixel,
// and any NO_COLOR left behind, shows.
MemorySurface distinctPicture(int width, int height) {
    MemorySurface surface(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            surface.at(x, y) = makeColor(x % 256, y % 256, 0x40 + x / 256 + 2 * (y / 256));
        }
    }
    return surface;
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

std::string caseName(const ::testing::TestParamInfo<PressCase>& info) {
    return std::string(nameOf(info.param.button)) + "_" + std::to_string(info.param.width) + "x" +
           std::to_string(info.param.height);
}

class PanPress : public ::testing::TestWithParam<PressCase> {};

TEST_P(PanPress, LeavesTheCyclicShiftOrAnUnchangedPicture) {
    const PressCase& c = GetParam();
    const MemorySurface before = distinctPicture(c.width, c.height);
    MemorySurface surface = before;

    press(c.button, surface);

    EXPECT_TRUE(samePicture(surface, c.shifts ? cyclicShift(before, c.button) : before));
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, PanPress,
    ::testing::Values(
        // The picture box of the main window.
        PressCase{213, 221, Button::Up, true}, PressCase{213, 221, Button::Down, true},
        PressCase{213, 221, Button::Left, true}, PressCase{213, 221, Button::Right, true},
        // Small and not square: only one or two rows or columns stay in place.
        PressCase{45, 31, Button::Up, true}, PressCase{45, 31, Button::Down, true},
        PressCase{45, 31, Button::Left, true}, PressCase{45, 31, Button::Right, true},
        // The largest area the grids allow.
        PressCase{300, 300, Button::Up, true}, PressCase{300, 300, Button::Right, true},
        // Exactly 30 along the shift: every pixel comes back to its own place.
        PressCase{213, 30, Button::Up, true}, PressCase{213, 30, Button::Down, true},
        PressCase{30, 221, Button::Left, true}, PressCase{30, 221, Button::Right, true},
        // A narrow picture still pans vertically, a flat one horizontally.
        PressCase{7, 60, Button::Up, true}, PressCase{7, 60, Button::Down, true},
        PressCase{60, 7, Button::Left, true}, PressCase{60, 7, Button::Right, true},
        // Fewer than 30 along the shift: refused, so no NO_COLOR reaches the area.
        PressCase{213, 29, Button::Up, false}, PressCase{213, 29, Button::Down, false},
        PressCase{29, 221, Button::Left, false}, PressCase{29, 221, Button::Right, false},
        PressCase{0, 0, Button::Up, false}, PressCase{0, 0, Button::Left, false},
        // Wider or higher than the strip buffer holds: refused.
        PressCase{301, 221, Button::Up, false}, PressCase{301, 221, Button::Left, false},
        PressCase{213, 301, Button::Down, false}, PressCase{213, 301, Button::Right, false}),
    caseName);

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
    const MemorySurface before = distinctPicture(c.width, c.height);
    MemorySurface surface = before;

    press(c.first, surface);
    ASSERT_FALSE(samePicture(surface, before));
    press(c.second, surface);

    EXPECT_TRUE(samePicture(surface, before));
}

INSTANTIATE_TEST_SUITE_P(
    Opposites, PanRoundTrip,
    ::testing::Values(RoundTrip{"UpThenDown", 213, 221, Button::Up, Button::Down},
                      RoundTrip{"DownThenUp", 213, 221, Button::Down, Button::Up},
                      RoundTrip{"LeftThenRight", 213, 221, Button::Left, Button::Right},
                      RoundTrip{"RightThenLeft", 213, 221, Button::Right, Button::Left},
                      RoundTrip{"UpThenDownSmall", 45, 31, Button::Up, Button::Down},
                      RoundTrip{"LeftThenRightSmall", 45, 31, Button::Left, Button::Right}),
    [](const ::testing::TestParamInfo<RoundTrip>& info) { return std::string(info.param.name); });

// The rows and columns that wrap around are the saved ones, not NO_COLOR: the
// row at H - 30 after Up shows the old row 0 (it briefly read row H while
// shifting), and likewise column W - 30 after Left.
TEST(PanEdges, WrappedRowAndColumnShowTheOldFirstOnes) {
    const MemorySurface before = distinctPicture(213, 221);

    MemorySurface up = before;
    PanUp(up);
    MemorySurface left = before;
    PanLeft(left);

    for (int x = 0; x < 213; ++x) {
        EXPECT_EQ(up.at(x, 221 - PAN_SHIFT), before.at(x, 0)) << "column " << x;
    }
    for (int y = 0; y < 221; ++y) {
        EXPECT_EQ(left.at(213 - PAN_SHIFT, y), before.at(0, y)) << "row " << y;
    }
}

// A box without a loaded picture shifts its background onto itself.
TEST(PanEdges, BlankSurfaceStaysBlank) {
    constexpr Color BACKGROUND = makeColor(0xF0, 0xF0, 0xF0);
    const MemorySurface blank(213, 221, BACKGROUND);
    for (Button button : {Button::Up, Button::Down, Button::Left, Button::Right}) {
        MemorySurface surface = blank;
        press(button, surface);
        EXPECT_TRUE(samePicture(surface, blank)) << nameOf(button);
    }
}

// Every 30-pixel step of a full cycle lands where the arithmetic says: seven
// presses of Up on 210 rows bring the picture back, six do not.
TEST(PanEdges, FullCycleReturnsThePicture) {
    const MemorySurface before = distinctPicture(50, 210);
    MemorySurface surface = before;
    for (int press = 1; press <= 6; ++press) {
        PanUp(surface);
        EXPECT_FALSE(samePicture(surface, before)) << "after " << press << " presses";
    }
    PanUp(surface);
    EXPECT_TRUE(samePicture(surface, before));
}

} // namespace
} // namespace vorunda
