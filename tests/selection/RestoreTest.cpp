// Clearing the dots, the third click and Redo give the picture back bit for
// bit, and an Open in the middle of a selection leaves no piece of the old
// picture behind.

#include "ProtocolSession.h"
#include "engine/Rounding.h"

#include <gtest/gtest.h>
#include <ostream>
#include <set>
#include <string>
#include <utility>

namespace vorunda::test {
namespace {

struct Diameter {
    const char* name;
    Point first;
    Point second;
};

void PrintTo(const Diameter& row, std::ostream* out) {
    *out << row.name;
}

// Selections whose dots fall on one another's pixels in different ways.
const Diameter DIAMETERS[] = {
    {"Level", {60, 100}, {140, 100}},
    // A circle dot falls on a guide dot's pixel: it saved the guide's blue.
    {"TouchingAGuideDot", {1, 93}, {21, 93}},
    // Radius 6: 36 circle dots on a circumference of 38 pixels, and the
    // quarter points among them.
    {"SmallestCircle", {100, 100}, {112, 100}},
    {"FractionalEnds", {50.5f, 50.25f}, {63, 61.75f}},
    {"Upright", {100, 40}, {100, 170}},
};

class DotsTest : public ::testing::TestWithParam<Diameter> {
protected:
    // Start and the two ends of the diameter.
    void markCircle() {
        session.protocol.Start();
        session.protocol.MouseDown(GetParam().first.x, GetParam().first.y);
        session.protocol.MouseDown(GetParam().second.x, GetParam().second.y);
        ASSERT_EQ(session.stage(), ClickStage::WaitingHalf);
    }

    ProtocolSession session;
    const MemorySurface original = session.surface;
};

TEST_P(DotsTest, ClearingThemGivesBackThePictureBitForBit) {
    markCircle();
    session.protocol.ClearDots();
    EXPECT_EQ(differingPixels(session.surface, original), 0);
}

TEST_P(DotsTest, RedoAfterTheSqueezeGivesBackThePictureBitForBit) {
    markCircle();
    const EngineState& engine = session.engine();
    session.protocol.MouseDown(static_cast<float>(engine.centerX), engine.centerY);
    ASSERT_EQ(session.stage(), ClickStage::Done);
    session.protocol.Redo();
    EXPECT_EQ(differingPixels(session.surface, original), 0);
}

INSTANTIATE_TEST_SUITE_P(Selections, DotsTest, ::testing::ValuesIn(DIAMETERS),
                         [](const auto& info) { return std::string(info.param.name); });

// Ends (1, 93) and (21, 93): a dot of the selected circle falls on the pixel
// of a guide dot, just outside the disc that the squeeze repaints. The marker
// saved the guide dot's blue, so clearing the dots in the order they were
// drawn would leave that pixel blue.
TEST(SharedDotPixels, TheThirdClickGivesThemTheirColorBack) {
    ProtocolSession session;
    const MemorySurface original = session.surface;
    session.protocol.Start();
    session.protocol.MouseDown(1, 93);
    session.protocol.MouseDown(21, 93);
    const SelectionState& selection = session.selection();
    ASSERT_EQ(session.stage(), ClickStage::WaitingHalf);
    std::set<std::pair<int, int>> guidePixels;
    for (int i = 0; i < selection.guideCount; ++i) {
        guidePixels.insert(
            {roundToInt32(static_cast<float>(selection.guideX[i])), selection.guideY[i]});
    }
    int shared = 0;
    for (int i = 0; i < selection.markerCount; ++i) {
        shared += guidePixels.count({roundToInt32(static_cast<float>(selection.markerX[i])),
                                     roundToInt32(static_cast<float>(selection.markerY[i]))})
                      ? 1
                      : 0;
    }
    ASSERT_GT(shared, 0) << "the fixture must have a marker on a guide dot";

    session.protocol.MouseDown(11, 96);

    ASSERT_EQ(session.stage(), ClickStage::Done);
    EXPECT_EQ(countColor(session.surface, MARKER_BLUE), 0);
    EXPECT_EQ(session.surface.at(2, 88), original.at(2, 88));
}

// Redo gives back the picture the last Start captured, not the one first
// shown, however far the selection got. The parameter is how many clicks of
// the second selection were made.
class RedoTest : public ::testing::TestWithParam<int> {};

TEST_P(RedoTest, GivesBackThePictureOfTheLastStart) {
    ProtocolSession session;
    // A finished squeeze first, so the last Start captures a changed picture.
    session.protocol.Start();
    session.protocol.MouseDown(70, 80);
    session.protocol.MouseDown(130, 140);
    session.protocol.MouseDown(90, 120);
    ASSERT_EQ(session.stage(), ClickStage::Done);
    const MemorySurface atLastStart = session.surface;

    session.protocol.Start();
    const Point road[] = {{60, 100}, {140, 100}, {100, 80}};
    for (int i = 0; i < GetParam(); ++i) {
        session.protocol.MouseDown(road[i].x, road[i].y);
    }
    ASSERT_EQ(static_cast<int>(session.stage()), GetParam() + 1);
    session.protocol.Redo();

    EXPECT_EQ(session.stage(), ClickStage::Idle);
    EXPECT_EQ(differingPixels(session.surface, atLastStart), 0);
}

INSTANTIATE_TEST_SUITE_P(AfterEachClick, RedoTest, ::testing::Values(0, 1, 2, 3),
                         [](const auto& info) {
                             return "After" + std::to_string(info.param) + "Clicks";
                         });

// Another picture of the same size, no pixel of which is a pixel of the first.
MemorySurface otherPicture() {
    MemorySurface picture(BOX_W, BOX_H);
    for (int y = 0; y < BOX_H; ++y) {
        for (int x = 0; x < BOX_W; ++x) {
            picture.at(x, y) = makeColor(y % 256, x % 256, 0x80);
        }
    }
    return picture;
}

// How many clicks of the road were made when the picture was replaced.
class PictureReplacedTest : public ::testing::TestWithParam<int> {};

TEST_P(PictureReplacedTest, TheSqueezeThenSeesOnlyTheNewPicture) {
    ProtocolSession session;
    const Point road[] = {{60, 100}, {140, 100}, {100, 120}};
    session.protocol.Start();
    const int clicksBefore = GetParam();
    for (int i = 0; i < clicksBefore; ++i) {
        session.protocol.MouseDown(road[i].x, road[i].y);
    }

    // What Open does to the picture and the grids.
    const MemorySurface replacement = otherPicture();
    session.surface = replacement;
    EngineState& engine = session.state->engine;
    capture(session.surface, engine.origGrid, engine.workGrid);
    session.protocol.PictureReplaced();

    for (int i = clicksBefore; i < 3; ++i) {
        session.protocol.MouseDown(road[i].x, road[i].y);
    }
    ASSERT_EQ(session.stage(), ClickStage::Done);
    // Radius 40 about (100, 100), clicked below its level diameter: no turn.
    EXPECT_EQ(differingPixels(session.surface,
                              squeezedByEngine(replacement, {106, 40, 100.0, 100, 0.0, 7})),
              0);
}

INSTANTIATE_TEST_SUITE_P(AfterEachClick, PictureReplacedTest, ::testing::Values(0, 1, 2),
                         [](const auto& info) {
                             return "After" + std::to_string(info.param) + "Clicks";
                         });

} // namespace
} // namespace vorunda::test
