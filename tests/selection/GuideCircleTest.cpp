// What Start draws on a picture of the box's size: the guide circle's dots in
// their order, each over the color it saved, and the grids it captures first.

#include "ProtocolSession.h"
#include "engine/Rounding.h"

#include <gtest/gtest.h>
#include <set>
#include <utility>

namespace vorunda::test {
namespace {

TEST(GuideCircle, RunsCounterClockwiseFromTheRightmostPointOfRadius106) {
    ProtocolSession session;
    session.protocol.Start();

    const SelectionState& selection = session.selection();
    EXPECT_EQ(session.engine().guideRadius, 106); // half of 213, to the even neighbour
    ASSERT_EQ(selection.guideCount, 72);
    // From the rightmost point counter-clockwise: over the top to the left.
    EXPECT_EQ(selection.guideX[0], 212.0);
    EXPECT_EQ(selection.guideY[0], 106);
    EXPECT_GT(selection.guideX[18], 106.0);
    EXPECT_LT(selection.guideX[18], 106.001);
    EXPECT_EQ(selection.guideY[18], 0);
    EXPECT_EQ(selection.guideY[36], 106);
    EXPECT_EQ(roundToInt32(static_cast<float>(selection.guideX[36])), 0);
    EXPECT_EQ(selection.guideY[54], 212);
}

TEST(GuideCircle, EveryDotIsBlueOverTheColorItSavedAndNothingElseChanges) {
    ProtocolSession session;
    const MemorySurface original = session.surface;
    session.protocol.Start();

    const SelectionState& selection = session.selection();
    std::set<std::pair<int, int>> dots;
    for (int i = 0; i < selection.guideCount; ++i) {
        const int x = roundToInt32(static_cast<float>(selection.guideX[i]));
        const int y = selection.guideY[i];
        dots.insert({x, y});
        EXPECT_EQ(session.surface.at(x, y), MARKER_BLUE) << "dot " << i;
        EXPECT_EQ(selection.guideColor[i], original.at(x, y)) << "dot " << i;
    }
    EXPECT_EQ(differingPixels(session.surface, original), static_cast<int>(dots.size()));
}

TEST(GuideCircle, BothGridsHoldThePictureWithoutTheDots) {
    ProtocolSession session;
    const MemorySurface original = session.surface;
    session.protocol.Start();

    const EngineState& engine = session.engine();
    for (int x : {0, 106, BOX_W - 1}) {
        for (int y : {0, 106, BOX_H - 1}) {
            EXPECT_EQ(engine.origGrid.at(x, y), original.at(x, y)) << x << ", " << y;
            EXPECT_EQ(engine.workGrid.at(x, y), original.at(x, y)) << x << ", " << y;
        }
    }
    // The rightmost guide dot's pixel, and NO_COLOR just outside the picture.
    EXPECT_EQ(engine.origGrid.at(212, 106), original.at(212, 106));
    EXPECT_EQ(engine.origGrid.at(BOX_W, 0), NO_COLOR);
    EXPECT_EQ(engine.workGrid.at(0, BOX_H), NO_COLOR);
}

} // namespace
} // namespace vorunda::test
