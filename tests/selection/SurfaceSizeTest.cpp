// The protocol on pictures of every shape the picture box can hold, from an
// empty one to the largest: the guide circle, its clearing and Redo, and the
// squeeze of the largest circles.

#include "ProtocolSession.h"

#include <gtest/gtest.h>
#include <ostream>

namespace vorunda::test {
namespace {

struct SizeCase {
    int width;
    int height;
    int guideRadius; // half the smaller side, to the even neighbour
};

void PrintTo(const SizeCase& row, std::ostream* out) {
    *out << row.width << "x" << row.height;
}

const SizeCase SIZES[] = {
    {0, 0, 0}, {1, 1, 0}, {2, 2, 1}, {3, 300, 2}, {300, 3, 2}, {1, 300, 0}, {300, 300, 150},
};

class SurfaceSizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SurfaceSizeTest, StartDrawsTheGuideAndRedoTakesItAway) {
    const SizeCase& row = GetParam();
    ProtocolSession session(distinctSurface(row.width, row.height));
    const MemorySurface original = session.surface;

    session.protocol.Start();
    EXPECT_EQ(session.engine().guideRadius, row.guideRadius);
    EXPECT_EQ(session.selection().guideCount, 72);
    EXPECT_EQ(session.stage(), ClickStage::WaitingFirstEnd);
    // All 72 dots of a guide circle of radius 0 share pixel (0, 0); the
    // later ones saved the blue of the first.
    SelectionProtocol& protocol = session.protocol;
    protocol.ClearDots();
    EXPECT_EQ(differingPixels(session.surface, original), 0);

    protocol.Start();
    // The guide centre is strictly inside unless the radius is 0.
    const float centre = static_cast<float>(row.guideRadius);
    protocol.MouseDown(centre, centre);
    EXPECT_EQ(session.stage(),
              row.guideRadius > 0 ? ClickStage::WaitingSecondEnd : ClickStage::WaitingFirstEnd);
    protocol.Redo();
    EXPECT_EQ(session.stage(), ClickStage::Idle);
    EXPECT_EQ(differingPixels(session.surface, original), 0);
}

INSTANTIATE_TEST_SUITE_P(Degenerate, SurfaceSizeTest, ::testing::ValuesIn(SIZES),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

// The largest picture: guide radius 150 about (150, 150).
struct LargeCircleCase {
    const char* name;
    Point first;
    Point second;
    Point third;
    int radius;
    double turn;
};

void PrintTo(const LargeCircleCase& row, std::ostream* out) {
    *out << row.name;
}

const LargeCircleCase LARGE_CIRCLES[] = {
    // Ends 298 apart: radius 149 about (150, 150), one pixel inside the guide
    // all round; clicked below, so no turn.
    {"Widest", {1, 150}, {299, 150}, {150, 200}, 149, 0},
    // Radius 110 about (150, 150), clicked above: half a turn.
    {"LargeClickedAbove", {40, 150}, {260, 150}, {150, 100}, 110, 180},
};

class LargeCircleTest : public ::testing::TestWithParam<LargeCircleCase> {};

TEST_P(LargeCircleTest, SqueezesAsTheEngineCalledDirectly) {
    const LargeCircleCase& row = GetParam();
    ProtocolSession session(distinctSurface(300, 300));
    const MemorySurface original = session.surface;
    session.protocol.Start();
    session.protocol.MouseDown(row.first.x, row.first.y);
    session.protocol.MouseDown(row.second.x, row.second.y);
    ASSERT_EQ(session.stage(), ClickStage::WaitingHalf);
    EXPECT_EQ(session.engine().circleRadius, row.radius);
    session.protocol.MouseDown(row.third.x, row.third.y);

    ASSERT_EQ(session.stage(), ClickStage::Done);
    EXPECT_EQ(differingPixels(session.surface, squeezedByEngine(original, {150, row.radius, 150.0,
                                                                           150, row.turn, 7})),
              0);
    EXPECT_EQ(countColor(session.surface, MARKER_BLUE), 0);
}

INSTANTIATE_TEST_SUITE_P(Picture300x300, LargeCircleTest, ::testing::ValuesIn(LARGE_CIRCLES),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vorunda::test
