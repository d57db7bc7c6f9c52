// Which positions each of the three clicks accepts, and what an accepted
// second click makes of its two ends. The picture is 213 x 221, so the guide
// circle has radius 106 about (106, 106); expected values are worked out by
// hand in each row.

#include "ProtocolSession.h"
#include "engine/Rounding.h"

#include <gtest/gtest.h>
#include <limits>
#include <ostream>

namespace vorunda::test {
namespace {

// ---- First click: strictly inside the guide circle, not rounded first.

struct FirstClickCase {
    const char* name;
    Point at;
    bool accepted;
};

void PrintTo(const FirstClickCase& row, std::ostream* out) {
    *out << row.name;
}

// 106 squared is 56 squared plus 90 squared: (162, 196) and (16, 50) lie on
// the guide circle.
const FirstClickCase FIRST_CLICKS[] = {
    {"Centre", {106, 106}, true},
    {"RightmostPointOfTheRim", {212, 106}, false},
    {"AHairInsideTheRimNotRoundedOntoIt", {211.99998f, 106}, true},
    {"JustOutsideTheRim", {212.1f, 106}, false},
    {"OnTheRimBelowRight", {162, 196}, false},
    {"JustInsideThere", {161.9f, 196}, true},
    {"OnTheRimUpperLeft", {16, 50}, false},
    {"HalfAPixelInsideThere", {16.5f, 50}, true},   // 89.5^2 + 56^2 < 106^2
    {"HalfAPixelOutsideThere", {15.5f, 50}, false}, // 90.5^2 + 56^2 > 106^2
    {"InsideThoughItsPixelIsOnTheRim", {0.4f, 106}, true},
    {"HalfAPixelBelowTheTop", {106, 0.5f}, true},
    {"LeftOfThePicture", {-0.5f, 106}, false},
    {"CornerOutsideTheCircle", {5, 5}, false},
    {"NoNumber", {std::numeric_limits<float>::quiet_NaN(), 106}, false},
    {"Infinity", {106, std::numeric_limits<float>::infinity()}, false},
};

class FirstClickTest : public ::testing::TestWithParam<FirstClickCase> {};

TEST_P(FirstClickTest, AcceptsOnlyPositionsStrictlyInsideTheGuideCircle) {
    const FirstClickCase& row = GetParam();
    ProtocolSession session;
    session.protocol.Start();
    const MemorySurface withGuide = session.surface;

    session.protocol.MouseDown(row.at.x, row.at.y);

    if (!row.accepted) {
        EXPECT_EQ(session.stage(), ClickStage::WaitingFirstEnd);
        EXPECT_EQ(differingPixels(session.surface, withGuide), 0);
        return;
    }
    EXPECT_EQ(session.stage(), ClickStage::WaitingSecondEnd);
    // The marker goes on the pixel nearest the click; its color is saved.
    const int x = roundToInt32(row.at.x);
    const int y = roundToInt32(row.at.y);
    EXPECT_EQ(session.surface.at(x, y), MARKER_BLUE);
    EXPECT_EQ(session.selection().firstPickColor, withGuide.at(x, y));
    EXPECT_EQ(session.selection().firstPickX, x);
    EXPECT_EQ(session.selection().firstPickY, y);
}

INSTANTIATE_TEST_SUITE_P(GuideCircleOfRadius106, FirstClickTest, ::testing::ValuesIn(FIRST_CLICKS),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Second click: the evenness shift, the minimum distance and the
// containment of the selected circle.

struct SelectedCircle {
    int radius;
    double centerX;
    int centerY;
    float leftX;
    int leftY;
};

struct SecondClickCase {
    const char* name;
    Point first;
    Point second;
    const char* shownX; // labX2 after the click, the shift included
    const char* shownY; // labY2
    bool accepted;
    SelectedCircle circle; // when accepted
};

void PrintTo(const SecondClickCase& row, std::ostream* out) {
    *out << row.name;
}

const SecondClickCase SECOND_CLICKS[] = {
    // |50 - 61.4| rounds to 11, odd: the end moves to 62.4, 12.4 away. Half the
    // span is 6.2, so r = 6 about (56.2, 50).
    {"FractionalOddSpanMovesRight",
     {50, 50},
     {61.4f, 50},
     "62.4",
     "50",
     true,
     {6, 56.2, 50, 50, 50}},
    // 11.5 rounds to the even 12: no shift, and 11.5 is too short.
    {"FractionalSpanRoundingToEvenStays", {50, 50}, {61.5f, 50}, "61.5", "50", false, {}},
    {"FractionalSpanJustLongEnough",
     {50, 50},
     {62.5f, 50},
     "62.5",
     "50",
     true,
     {6, 56.25, 50, 50, 50}},
    // The shift is always to the right: leftwards it shortens the span, 11.4
    // becomes 10.4.
    {"ShiftTowardsTheFirstEndMakesItTooShort", {50, 50}, {38.6f, 50}, "39.6", "50", false, {}},
    // 13 is odd: the end moves to 38, exactly 12 away, and is the left end.
    {"ShiftToExactlyTwelveOnTheLeft", {50, 50}, {37, 50}, "38", "50", true, {6, 44, 50, 38, 50}},
    // y is rounded for the distance (61.5 to 62) but shown as clicked.
    {"RowRoundsToTwelveDown", {50, 50}, {50, 61.5f}, "50", "61.5", true, {6, 50, 56, 50, 62}},
    {"RowRoundsToEvenTwelveDown", {50, 50}, {50, 62.5f}, "50", "62.5", true, {6, 50, 56, 50, 62}},
    {"RowRoundsToElevenDown", {50, 50}, {50, 61.4f}, "50", "61.4", false, {}},
    {"RowRoundsToTenDown", {50, 50}, {50, 60.5f}, "50", "60.5", false, {}},
    // 9 across is odd: 10 across and 8 down make 12.8. r = round(sqrt(41)) = 6
    // about (55, 54).
    {"ShiftMakesADiagonalLongEnough", {50, 50}, {59, 58}, "60", "58", true, {6, 55, 54, 50, 50}},
    // Shifted onto the first end's column: equal x makes the second click the
    // left end, although it lies below.
    {"ShiftedOntoTheFirstColumn", {50, 50}, {49, 70}, "50", "70", true, {10, 50, 60, 50, 70}},
    // A fractional first end: 11.5 rounds to 12, even, and is too short; 12.5
    // passes with r = round(6.25) = 6 about (56.75, 50).
    {"FractionalFirstEndTooShort", {50.5f, 50}, {62, 50}, "62", "50", false, {}},
    {"FractionalFirstEndLongEnough",
     {50.5f, 50},
     {63, 50},
     "63",
     "50",
     true,
     {6, 56.75, 50, 50.5f, 50}},
    // r = round(sqrt(6^2 + 16^2)) = 17 about (179, 55), which is sqrt(7930) =
    // 89.05 from the guide centre towards 34.9 degrees: the circle reaches
    // 106.05, past the rim, but only between its dots at 30 and 40 degrees,
    // which stay at 105.99. Only the sampled points must lie inside.
    {"PokesOutOnlyBetweenSampledAngles",
     {173, 39},
     {185, 71},
     "185",
     "71",
     true,
     {17, 179, 55, 173, 39}},
    // Far enough, but a circle of radius 50 about (60, 150) leaves the guide.
    {"CircleLeavesTheGuide", {60, 100}, {60, 200}, "60", "200", false, {}},
};

class SecondClickTest : public ::testing::TestWithParam<SecondClickCase> {};

TEST_P(SecondClickTest, ShiftsMeasuresAndPlacesTheSelectedCircle) {
    const SecondClickCase& row = GetParam();
    ProtocolSession session;
    session.protocol.Start();
    session.protocol.MouseDown(row.first.x, row.first.y);
    ASSERT_EQ(session.stage(), ClickStage::WaitingSecondEnd);
    session.view.log.clear();

    session.protocol.MouseDown(row.second.x, row.second.y);

    std::vector<std::string> shown = {std::string("labX2 = ") + row.shownX,
                                      std::string("labY2 = ") + row.shownY};
    if (!row.accepted) {
        EXPECT_EQ(session.stage(), ClickStage::WaitingSecondEnd);
        EXPECT_EQ(session.view.log, shown);
        EXPECT_EQ(session.selection().markerCount, 0);
        return;
    }
    shown.push_back("labMes = " + std::string(ASK_HALF));
    EXPECT_EQ(session.stage(), ClickStage::WaitingHalf);
    EXPECT_EQ(session.view.log, shown);
    const SelectedCircle& circle = row.circle;
    EXPECT_EQ(session.engine().circleRadius, circle.radius);
    EXPECT_NEAR(session.engine().centerX, circle.centerX, 1e-5);
    EXPECT_EQ(session.engine().centerY, circle.centerY);
    EXPECT_EQ(session.engine().shownCenterX, session.engine().centerX);
    EXPECT_EQ(session.engine().shownCenterY, circle.centerY);
    EXPECT_EQ(session.selection().leftX, circle.leftX);
    EXPECT_EQ(session.selection().leftY, circle.leftY);
    // 36 circle dots for a radius up to 20, 72 above, then the centre and the
    // two quarter points.
    EXPECT_EQ(session.selection().markerCount, circle.radius <= 20 ? 39 : 75);
}

INSTANTIATE_TEST_SUITE_P(GuideCircleOfRadius106, SecondClickTest,
                         ::testing::ValuesIn(SECOND_CLICKS),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Third click: strictly inside the selected circle, radius 40 about
// (100, 100) with a level diameter. 40 squared is 24 squared plus 32 squared.

struct ThirdClickCase {
    const char* name;
    Point at;
    bool accepted;
    double turn; // when accepted: 0 brings a click below the diameter down,
                 // 180 one on it or above
};

void PrintTo(const ThirdClickCase& row, std::ostream* out) {
    *out << row.name;
}

const ThirdClickCase THIRD_CLICKS[] = {
    {"JustInsideTheBottom", {100, 139.9f}, true, 0},
    {"BottomOfTheRim", {100, 140}, false, 0},
    {"JustOutsideTheBottom", {100, 140.1f}, false, 0},
    {"OnTheRimBelowRight", {124, 132}, false, 0},
    {"JustInsideThere", {123.9f, 132}, true, 0},
    {"OnTheRimAboveLeft", {76, 68}, false, 0},
    {"JustInsideAboveLeft", {76.1f, 68}, true, 180},
    {"CentreIsOnTheDiameter", {100, 100}, true, 180},
    {"NearTheLeftEndOnTheDiameter", {60.5f, 100}, true, 180},
    {"AHairBelowTheDiameter", {100, 100.01f}, true, 0},
};

class ThirdClickTest : public ::testing::TestWithParam<ThirdClickCase> {};

TEST_P(ThirdClickTest, AcceptsOnlyInsideTheCircleAndSqueezesTheClickedHalf) {
    const ThirdClickCase& row = GetParam();
    ProtocolSession session;
    const MemorySurface original = session.surface;
    session.protocol.Start();
    session.protocol.MouseDown(60, 100);
    session.protocol.MouseDown(140, 100);
    ASSERT_EQ(session.stage(), ClickStage::WaitingHalf);
    const MemorySurface marked = session.surface;

    session.protocol.MouseDown(row.at.x, row.at.y);

    if (!row.accepted) {
        EXPECT_EQ(session.stage(), ClickStage::WaitingHalf);
        EXPECT_EQ(differingPixels(session.surface, marked), 0);
        return;
    }
    EXPECT_EQ(session.stage(), ClickStage::Done);
    EXPECT_EQ(differingPixels(session.surface,
                              squeezedByEngine(original, {106, 40, 100.0, 100, row.turn, 7})),
              0);
}

INSTANTIATE_TEST_SUITE_P(CircleOfRadius40, ThirdClickTest, ::testing::ValuesIn(THIRD_CLICKS),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vorunda::test
