// Which positions each of the three clicks accepts, what an accepted second
// click makes of its two ends, and which way the third click turns the circle.
// The picture is 213 x 221, so the guide circle has radius 106 about
// (106, 106); expected values are worked out by hand in each row.

#include "ProtocolSession.h"
#include "engine/Rounding.h"

#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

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
    {"OnePixelInsideTheRightmostPoint", {211, 106}, true},
    {"AHairInsideTheRimNotRoundedOntoIt", {211.99998f, 106}, true},
    {"JustOutsideTheRim", {212.1f, 106}, false},
    {"OnTheRimBelowRight", {162, 196}, false},
    {"JustInsideThere", {161.9f, 196}, true},
    {"OnTheRimUpperLeft", {16, 50}, false},
    {"HalfAPixelInsideThere", {16.5f, 50}, true},   // 89.5^2 + 56^2 < 106^2
    {"HalfAPixelOutsideThere", {15.5f, 50}, false}, // 90.5^2 + 56^2 > 106^2
    {"InsideThoughItsPixelIsOnTheRim", {0.4f, 106}, true},
    {"TopOfTheRim", {106, 0}, false},
    {"HalfAPixelBelowTheTop", {106, 0.5f}, true},
    {"OnePixelBelowTheTop", {106, 1}, true},
    {"LeftmostPointOfTheRim", {0, 106}, false},
    {"LeftOfThePicture", {-0.5f, 106}, false},
    {"CornerOutsideTheCircle", {5, 5}, false},
    {"BelowTheGuideSquare", {106, 215}, false},
    {"NoNumber", {std::numeric_limits<float>::quiet_NaN(), 106}, false},
    {"Infinity", {106, std::numeric_limits<float>::infinity()}, false},
};

class FirstClickTest : public ::testing::TestWithParam<FirstClickCase> {};

TEST_P(FirstClickTest, AcceptsOnlyPositionsStrictlyInsideTheGuideCircle) {
    const FirstClickCase& row = GetParam();
    ProtocolSession session;
    session.protocol.Start();
    const MemorySurface withGuide = session.surface;
    session.view.log.clear();

    session.protocol.MouseDown(row.at.x, row.at.y);

    if (!row.accepted) {
        EXPECT_EQ(session.stage(), ClickStage::WaitingFirstEnd);
        EXPECT_EQ(differingPixels(session.surface, withGuide), 0);
        EXPECT_TRUE(session.view.log.empty());
        return;
    }
    EXPECT_EQ(session.stage(), ClickStage::WaitingSecondEnd);
    EXPECT_EQ(session.view.log, (std::vector<std::string>{
                                    "labX1 = " + coordinateText(row.at.x),
                                    "labY1 = " + coordinateText(row.at.y),
                                    "labMes = " + std::string(ASK_SECOND_END),
                                }));
    // The marker goes on the pixel nearest the click, the one pixel that
    // changes (unless a guide dot already made it blue); its color is saved.
    const int x = roundToInt32(row.at.x);
    const int y = roundToInt32(row.at.y);
    EXPECT_EQ(session.surface.at(x, y), MARKER_BLUE);
    EXPECT_EQ(differingPixels(session.surface, withGuide),
              withGuide.at(x, y) == MARKER_BLUE ? 0 : 1);
    EXPECT_EQ(session.selection().firstPickColor, withGuide.at(x, y));
    EXPECT_EQ(session.selection().firstPickX, x);
    EXPECT_EQ(session.selection().firstPickY, y);
    // The end of the diameter keeps the column as clicked, the row rounded.
    EXPECT_EQ(session.selection().pickX[0], row.at.x);
    EXPECT_EQ(session.selection().pickY[0], y);
    EXPECT_EQ(session.selection().markerCount, 0);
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

enum class Second {
    Accepted,
    TooShort,      // the first end's dot stays and nothing else changes
    LeavesTheGuide // far enough, but a sampled point of the circle is not
                   // strictly inside the guide circle: the first end's dot goes
};

struct SecondClickCase {
    const char* name;
    Point first;
    Point second;
    const char* shownX; // labX2 after the click, the shift included
    const char* shownY; // labY2
    Second outcome;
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
     Second::Accepted,
     {6, 56.2, 50, 50, 50}},
    // 11.5 rounds to the even 12: no shift, and 11.5 is too short.
    {"FractionalSpanRoundingToEvenStays",
     {50, 50},
     {61.5f, 50},
     "61.5",
     "50",
     Second::TooShort,
     {}},
    {"FractionalSpanJustLongEnough",
     {50, 50},
     {62.5f, 50},
     "62.5",
     "50",
     Second::Accepted,
     {6, 56.25, 50, 50, 50}},
    // The shift is always to the right: leftwards it shortens the span, 11.4
    // becomes 10.4.
    {"ShiftTowardsTheFirstEndMakesItTooShort",
     {50, 50},
     {38.6f, 50},
     "39.6",
     "50",
     Second::TooShort,
     {}},
    // 13 is odd: the end moves to 38, exactly 12 away, and is the left end.
    {"ShiftToExactlyTwelveOnTheLeft",
     {50, 50},
     {37, 50},
     "38",
     "50",
     Second::Accepted,
     {6, 44, 50, 38, 50}},
    // y is rounded for the distance (61.5 to 62) but shown as clicked.
    {"RowRoundsToTwelveDown",
     {50, 50},
     {50, 61.5f},
     "50",
     "61.5",
     Second::Accepted,
     {6, 50, 56, 50, 62}},
    {"RowRoundsToEvenTwelveDown",
     {50, 50},
     {50, 62.5f},
     "50",
     "62.5",
     Second::Accepted,
     {6, 50, 56, 50, 62}},
    {"RowRoundsToElevenDown", {50, 50}, {50, 61.4f}, "50", "61.4", Second::TooShort, {}},
    {"RowRoundsToTenDown", {50, 50}, {50, 60.5f}, "50", "60.5", Second::TooShort, {}},
    // 9 across is odd: 10 across and 8 down make 12.8. r = round(sqrt(41)) = 6
    // about (55, 54).
    {"ShiftMakesADiagonalLongEnough",
     {50, 50},
     {59, 58},
     "60",
     "58",
     Second::Accepted,
     {6, 55, 54, 50, 50}},
    // Shifted onto the first end's column: equal x makes the second click the
    // left end, although it lies below.
    {"ShiftedOntoTheFirstColumn",
     {50, 50},
     {49, 70},
     "50",
     "70",
     Second::Accepted,
     {10, 50, 60, 50, 70}},
    // A fractional first end: 11.5 rounds to 12, even, and is too short; 12.5
    // passes with r = round(6.25) = 6 about (56.75, 50).
    {"FractionalFirstEndTooShort", {50.5f, 50}, {62, 50}, "62", "50", Second::TooShort, {}},
    {"FractionalFirstEndLongEnough",
     {50.5f, 50},
     {63, 50},
     "63",
     "50",
     Second::Accepted,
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
     Second::Accepted,
     {17, 179, 55, 173, 39}},
    // Far enough, but a circle of radius 50 about (60, 150) leaves the guide.
    {"CircleLeavesTheGuide", {60, 100}, {60, 200}, "60", "200", Second::LeavesTheGuide, {}},
    // Integral ends from (50, 50): at least 12 apart after the evenness
    // shift.
    {"TwelveAcross", {50, 50}, {62, 50}, "62", "50", Second::Accepted, {6, 56, 50, 50, 50}},
    {"ElevenAcrossMovedToTwelve",
     {50, 50},
     {61, 50},
     "62",
     "50",
     Second::Accepted,
     {6, 56, 50, 50, 50}},
    {"ElevenDown", {50, 50}, {50, 61}, "50", "61", Second::TooShort, {}},
    {"TwelveDown", {50, 50}, {50, 62}, "50", "62", Second::Accepted, {6, 50, 56, 50, 62}},
    {"EightAndEight", {50, 50}, {58, 58}, "58", "58", Second::TooShort, {}},
    {"OnTheFirstEnd", {50, 50}, {50, 50}, "50", "50", Second::TooShort, {}},
    // r = round(sqrt(50)) = 7 about (55, 55).
    {"EvenDistanceStays", {50, 50}, {60, 60}, "60", "60", Second::Accepted, {7, 55, 55, 50, 50}},
    {"OddDistanceToTheLeft", {50, 50}, {39, 50}, "40", "50", Second::TooShort, {}},
    // The last row of the picture: radius 85 about (50, 135).
    {"FarDown", {50, 50}, {50, 220}, "50", "220", Second::LeavesTheGuide, {}},
    // Containment in the guide circle.
    // r = round(sqrt(30^2 + 30^2)) = 42 about (100, 110).
    {"WellInside", {70, 80}, {130, 140}, "130", "140", Second::Accepted, {42, 100, 110, 70, 80}},
    {"PokesOutOnTheLeft", {5, 106}, {5, 60}, "5", "60", Second::LeavesTheGuide, {}},
    {"TouchesTheRimAt0Degrees", {150, 106}, {212, 106}, "212", "106", Second::LeavesTheGuide, {}},
    {"TwoPixelsShortOfTheRim",
     {150, 106},
     {210, 106},
     "210",
     "106",
     Second::Accepted,
     {30, 180, 106, 150, 106}},
    {"SecondEndOutsideTheGuide", {150, 150}, {200, 200}, "200", "200", Second::LeavesTheGuide, {}},
    // Orientations of the diameter and the two sizes of marker table.
    {"Radius20Has36CircleDots",
     {60, 100},
     {100, 100},
     "100",
     "100",
     Second::Accepted,
     {20, 80, 100, 60, 100}},
    {"Radius21Has72CircleDots",
     {60, 100},
     {102, 100},
     "102",
     "100",
     Second::Accepted,
     {21, 81, 100, 60, 100}},
    {"SameXMakesTheSecondClickTheLeftEnd",
     {100, 130},
     {100, 70},
     "100",
     "70",
     Second::Accepted,
     {30, 100, 100, 100, 70}},
    // r = round(sqrt(20^2 + 10^2)) = 22 about (110, 100).
    {"RightToLeft", {130, 90}, {90, 110}, "90", "110", Second::Accepted, {22, 110, 100, 90, 110}},
    // Half of 5 down from the top row: 43.5 and 42.5 go to the even row.
    {"OddVerticalDistanceFromAnOddTop",
     {90, 41},
     {110, 46},
     "110",
     "46",
     Second::Accepted,
     {10, 100, 44, 90, 41}},
    {"OddVerticalDistanceFromAnEvenTop",
     {90, 40},
     {110, 45},
     "110",
     "45",
     Second::Accepted,
     {10, 100, 42, 90, 40}},
};

class SecondClickTest : public ::testing::TestWithParam<SecondClickCase> {};

TEST_P(SecondClickTest, ShiftsMeasuresAndPlacesTheSelectedCircle) {
    const SecondClickCase& row = GetParam();
    ProtocolSession session;
    session.protocol.Start();
    const MemorySurface withGuide = session.surface;
    session.protocol.MouseDown(row.first.x, row.first.y);
    ASSERT_EQ(session.stage(), ClickStage::WaitingSecondEnd);
    const MemorySurface withFirstEnd = session.surface;
    session.view.log.clear();

    session.protocol.MouseDown(row.second.x, row.second.y);

    std::vector<std::string> shown = {std::string("labX2 = ") + row.shownX,
                                      std::string("labY2 = ") + row.shownY};
    // The end is taken where the readout shows it, accepted or not.
    EXPECT_EQ(session.selection().pickX[1], std::stof(row.shownX));
    if (row.outcome != Second::Accepted) {
        EXPECT_EQ(session.stage(), ClickStage::WaitingSecondEnd);
        EXPECT_EQ(session.view.log, shown);
        EXPECT_EQ(session.selection().markerCount, 0);
        const MemorySurface& expected = row.outcome == Second::TooShort ? withFirstEnd : withGuide;
        EXPECT_EQ(differingPixels(session.surface, expected), 0);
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
    // two quarter points, every one of them blue on the picture.
    const SelectionState& selection = session.selection();
    ASSERT_EQ(selection.markerCount, circle.radius <= 20 ? 39 : 75);
    for (int i = 0; i < selection.markerCount; ++i) {
        EXPECT_EQ(session.surface.readPixel(static_cast<float>(selection.markerX[i]),
                                            static_cast<float>(selection.markerY[i])),
                  MARKER_BLUE)
            << "marker " << i;
    }
    const int circleDots = selection.markerCount - 3;
    EXPECT_NEAR(selection.markerX[circleDots], circle.centerX, 1e-5);
    EXPECT_EQ(selection.markerY[circleDots], double(circle.centerY));
    // The quarter points lie on the diameter, a quarter and three quarters
    // along from the left end. The ends are as the readouts show them, the
    // rows rounded.
    const double firstX = row.first.x;
    const double firstY = roundToInt32(row.first.y);
    const double secondX = std::stof(row.shownX);
    const double secondY = roundToInt32(row.second.y);
    const bool firstIsLeft = firstX == circle.leftX && firstY == circle.leftY;
    const double leftX = firstIsLeft ? firstX : secondX;
    const double leftY = firstIsLeft ? firstY : secondY;
    const double rightX = firstIsLeft ? secondX : firstX;
    const double rightY = firstIsLeft ? secondY : firstY;
    EXPECT_DOUBLE_EQ(selection.markerX[circleDots + 1], leftX + (rightX - leftX) / 4);
    EXPECT_DOUBLE_EQ(selection.markerY[circleDots + 1], leftY + (rightY - leftY) / 4);
    EXPECT_DOUBLE_EQ(selection.markerX[circleDots + 2], leftX + 3 * (rightX - leftX) / 4);
    EXPECT_DOUBLE_EQ(selection.markerY[circleDots + 2], leftY + 3 * (rightY - leftY) / 4);
}

INSTANTIATE_TEST_SUITE_P(GuideCircleOfRadius106, SecondClickTest,
                         ::testing::ValuesIn(SECOND_CLICKS),
                         [](const auto& info) { return std::string(info.param.name); });

// A circle that leaves the guide circle takes the first end's dot away but
// keeps the first end: the next click is again the other end of a diameter
// from it.
std::vector<SecondClickCase> circlesLeavingTheGuide() {
    std::vector<SecondClickCase> rows;
    for (const SecondClickCase& row : SECOND_CLICKS) {
        if (row.outcome == Second::LeavesTheGuide) {
            rows.push_back(row);
        }
    }
    return rows;
}

class AfterLeavingTheGuideTest : public ::testing::TestWithParam<SecondClickCase> {};

TEST_P(AfterLeavingTheGuideTest, TheFirstEndStillCounts) {
    const SecondClickCase& row = GetParam();
    ProtocolSession session;
    session.protocol.Start();
    session.protocol.MouseDown(row.first.x, row.first.y);
    session.protocol.MouseDown(row.second.x, row.second.y);
    ASSERT_EQ(session.stage(), ClickStage::WaitingSecondEnd);

    session.protocol.MouseDown(row.first.x + 20, row.first.y);

    EXPECT_EQ(session.stage(), ClickStage::WaitingHalf);
    EXPECT_EQ(session.selection().leftX, row.first.x);
}

INSTANTIATE_TEST_SUITE_P(GuideCircleOfRadius106, AfterLeavingTheGuideTest,
                         ::testing::ValuesIn(circlesLeavingTheGuide()),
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
    {"RightEndOfTheDiameter", {140, 100}, false, 0},
    {"OutsideTheCircle", {150, 150}, false, 0},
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
    session.view.log.clear();

    session.protocol.MouseDown(row.at.x, row.at.y);

    if (!row.accepted) {
        // Nothing shows: no caption, no change of the commands, no dot gone.
        EXPECT_EQ(session.stage(), ClickStage::WaitingHalf);
        EXPECT_TRUE(session.view.log.empty());
        EXPECT_EQ(differingPixels(session.surface, marked), 0);
        EXPECT_EQ(session.engine().centerX, 100.0);
        return;
    }
    EXPECT_EQ(session.stage(), ClickStage::Done);
    EXPECT_EQ(differingPixels(session.surface,
                              squeezedByEngine(original, {106, 40, 100.0, 100, row.turn, 7})),
              0);
}

INSTANTIATE_TEST_SUITE_P(CircleOfRadius40, ThirdClickTest, ::testing::ValuesIn(THIRD_CLICKS),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Third click on diameters of every orientation: the side of the
// diameter decides the turn, so that the clicked half lies below the diameter
// when the squeeze runs. After the squeeze the disc has been turned back, so
// turnAngle holds the turn negated.

struct TurnCase {
    const char* name;
    Point first;
    Point second;
    Point third;
    double turnAbove; // the turn lies strictly between these,
    double turnBelow; // or is exactly turnAbove when they are equal
};

void PrintTo(const TurnCase& row, std::ostream* out) {
    *out << row.name;
}

const TurnCase TURNS[] = {
    {"LevelClickBelowTheCentreRow", {60, 100}, {140, 100}, {100, 120}, 0, 0},
    {"LevelClickAbove", {60, 100}, {140, 100}, {100, 80}, 180, 180},
    {"LevelClickOnTheCentreRow", {60, 100}, {140, 100}, {120, 100}, 180, 180},
    {"UprightSecondEndAboveClickLeft", {100, 140}, {100, 60}, {80, 100}, 89.99, 90},
    {"UprightSecondEndAboveClickRight", {100, 140}, {100, 60}, {120, 100}, 269.99, 270},
    {"UprightSecondEndBelowClickRight", {100, 60}, {100, 140}, {120, 100}, -90, -89.99},
    {"UprightSecondEndBelowClickLeft", {100, 60}, {100, 140}, {80, 100}, 90, 90.01},
    {"FallingToTheRightClickBelow", {40, 40}, {60, 60}, {45, 55}, 45, 45.001},
    {"FallingToTheRightClickAbove", {40, 40}, {60, 60}, {55, 45}, 225, 225.001},
    {"RisingToTheRightClickBelow", {60, 140}, {140, 80}, {110, 120}, -36.9, -36.8},
    {"RisingToTheRightClickAbove", {60, 140}, {140, 80}, {90, 100}, 143.1, 143.2},
};

class ThirdClickTurnTest : public ::testing::TestWithParam<TurnCase> {};

TEST_P(ThirdClickTurnTest, TurnsTheClickedHalfBelowTheDiameter) {
    const TurnCase& row = GetParam();
    ProtocolSession session;
    const MemorySurface original = session.surface;
    session.protocol.Start();
    session.protocol.MouseDown(row.first.x, row.first.y);
    session.protocol.MouseDown(row.second.x, row.second.y);
    ASSERT_EQ(session.stage(), ClickStage::WaitingHalf);
    const EngineState& engine = session.engine();
    SqueezeInput input{
        engine.guideRadius,  engine.circleRadius, engine.shownCenterX, engine.shownCenterY, 0.0,
        engine.stretchAmount};

    session.protocol.MouseDown(row.third.x, row.third.y);

    ASSERT_EQ(session.stage(), ClickStage::Done);
    const double turn = -engine.turnAngle;
    if (row.turnAbove == row.turnBelow) {
        EXPECT_EQ(turn, row.turnAbove);
    } else {
        EXPECT_GT(turn, row.turnAbove);
        EXPECT_LT(turn, row.turnBelow);
    }
    input.turnAngle = turn;
    EXPECT_EQ(differingPixels(session.surface, squeezedByEngine(original, input)), 0);
}

INSTANTIATE_TEST_SUITE_P(EveryOrientation, ThirdClickTurnTest, ::testing::ValuesIn(TURNS),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vorunda::test
