// The squeeze shown under the pointer before the third click, on a picture in
// memory: over a table of selections, each half's preview is exactly what a
// click there paints, the picture itself is never written, and each half is
// worked out once per selection and stretch amount.

#include "tests/selection/PreviewSession.h"

namespace vorunda::test {
namespace {

// What a third click at `at` paints, on copies of the session's picture and
// state: the click itself, run apart.
MemorySurface clickedAt(const PreviewSession& session, Point at) {
    auto state = std::make_unique<ProtocolState>(*session.state);
    MemorySurface surface = session.surface;
    SilentView view;
    StepHistory history;
    SelectionProtocol protocol(state->engine, state->selection, surface, view, history);
    protocol.MouseDown(at.x, at.y);
    EXPECT_EQ(state->selection.clickStage, ClickStage::Done);
    return surface;
}

struct PreviewCase {
    Selection circle;
    int stretch;
};

std::vector<PreviewCase> previewCases() {
    // Radii from the smallest diameter (12) to the largest circle the guide
    // circle (R = 106 about (106, 106)) admits; level, upright, falling,
    // rising and slanted diameters.
    const Selection circles[] = {
        {60, 80, 6, 0},     {60, 80, 6, 90},     {50, 60, 20, 45},    {70, 70, 30, -45},
        {100, 110, 55, 0},  {100, 100, 55, 90},  {106, 106, 70, 30},  {106, 106, 80, 120},
        {106, 106, 104, 0}, {106, 106, 104, 90}, {106, 106, 103, 45}, {106, 106, 103, -20},
    };
    std::vector<PreviewCase> cases;
    for (const Selection& circle : circles) {
        for (int stretch : {3, 7, 15}) {
            cases.push_back({circle, stretch});
        }
    }
    return cases;
}

class PreviewTable : public ::testing::TestWithParam<PreviewCase> {};

TEST_P(PreviewTable, EachHalfShowsWhatItsClickPaintsAndThePictureKeepsItsDots) {
    const PreviewCase& c = GetParam();
    for (double side : {1.0, -1.0}) {
        SCOPED_TRACE(side > 0 ? "one half" : "the other half");
        PreviewSession session(c.stretch);
        select(session, c.circle);
        const MemorySurface dotted = session.surface;
        const Point at = c.circle.inHalf(side);
        const MemorySurface expected = clickedAt(session, at);

        session.protocol.MouseMove(at.x, at.y);
        ASSERT_TRUE(session.view.shown.has_value());
        const SqueezeHalf half = *session.view.shown;
        EXPECT_EQ(half == SqueezeHalf::Forward, session.protocol.IsOnForwardSide(at.x, at.y));
        EXPECT_EQ(differingPixels(session.view.layer(half), expected), 0);
        // Read through the surface, the picture is the dotted one.
        EXPECT_EQ(differingPixels(copyOfSurface(session.surface), dotted), 0);

        session.protocol.MouseDown(at.x, at.y);
        EXPECT_EQ(session.view.shown, std::nullopt);
        EXPECT_EQ(differingPixels(session.surface, session.view.layer(half)), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Selections, PreviewTable, ::testing::ValuesIn(previewCases()));

// The two points of a case lie in different halves, so the table covers both.
TEST(PreviewTableCases, PointsLieInBothHalves) {
    for (const PreviewCase& c : previewCases()) {
        PreviewSession session(c.stretch);
        select(session, c.circle);
        const Point one = c.circle.inHalf(1);
        const Point other = c.circle.inHalf(-1);
        EXPECT_NE(session.protocol.IsOnForwardSide(one.x, one.y),
                  session.protocol.IsOnForwardSide(other.x, other.y));
    }
}

class Preview : public ::testing::Test {
protected:
    void SetUp() override { select(session, circle); }

    const Selection circle{106, 106, 60, 30};
    PreviewSession session{7};
};

TEST_F(Preview, IsWorkedOutOncePerHalfAndStretch) {
    const Point one = circle.inHalf(1);
    const Point other = circle.inHalf(-1);
    session.protocol.MouseMove(one.x, one.y);
    EXPECT_EQ(session.view.drawings(), 1);
    session.protocol.MouseMove(one.x + 3, one.y - 2);
    session.protocol.MouseMove(other.x, other.y);
    session.protocol.MouseMove(one.x, one.y);
    session.protocol.MouseMove(other.x - 1, other.y);
    EXPECT_EQ(session.view.drawings(), 2);

    // A new stretch amount redraws the half shown at once, and the other
    // when the pointer goes there.
    session.state->engine.stretchAmount = 15;
    session.protocol.StretchChanged();
    EXPECT_EQ(session.view.drawings(), 3);
    const SqueezeHalf shown = *session.view.shown;
    EXPECT_EQ(differingPixels(session.view.layer(shown), clickedAt(session, other)), 0);
    session.protocol.MouseMove(one.x, one.y);
    EXPECT_EQ(session.view.drawings(), 4);
}

TEST_F(Preview, ShowsThePictureOutsideTheCircleAndOffTheBox) {
    const Point one = circle.inHalf(1);
    session.protocol.MouseMove(one.x, one.y);
    ASSERT_TRUE(session.view.shown);
    // On the circle's rim is not strictly inside.
    const EngineState& engine = session.state->engine;
    session.protocol.MouseMove(static_cast<float>(engine.centerX + engine.circleRadius),
                               engine.centerY);
    EXPECT_EQ(session.view.shown, std::nullopt);
    session.protocol.MouseMove(one.x, one.y);
    ASSERT_TRUE(session.view.shown);
    session.protocol.MouseLeave();
    EXPECT_EQ(session.view.shown, std::nullopt);
}

TEST_F(Preview, EndsWithTheStageAndCanBeTurnedOff) {
    const Point one = circle.inHalf(1);
    session.protocol.MouseMove(one.x, one.y);
    session.protocol.SetPreviewOn(false);
    EXPECT_EQ(session.view.shown, std::nullopt);
    session.protocol.MouseMove(one.x + 1, one.y);
    EXPECT_EQ(session.view.shown, std::nullopt);
    session.protocol.SetPreviewOn(true);
    EXPECT_TRUE(session.view.shown);

    session.protocol.Redo();
    EXPECT_EQ(session.view.shown, std::nullopt);
    session.protocol.MouseMove(one.x, one.y);
    EXPECT_EQ(session.view.shown, std::nullopt);

    select(session, circle);
    session.protocol.MouseMove(one.x, one.y);
    ASSERT_TRUE(session.view.shown);
    session.protocol.Start();
    EXPECT_EQ(session.view.shown, std::nullopt);
}

// The picture under the selection changed (an Open during the selection, its
// grids captured anew; a step of the history undone or taken again): the
// halves worked out so far are stale, and the pointer resting in the circle
// shows the new picture's squeeze at once, with no move to wait for.
class PictureChangedUnderThePreview : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { select(session, circle); }

    const Selection circle{106, 106, 60, 30};
    PreviewSession session{7};
};

TEST_P(PictureChangedUnderThePreview, ShowsTheNewSqueezeAtOnce) {
    const bool gridsCaptured = GetParam();
    const Point one = circle.inHalf(1);
    const Point other = circle.inHalf(-1);
    session.protocol.MouseMove(other.x, other.y);
    session.protocol.MouseMove(one.x, one.y);
    EXPECT_EQ(session.view.drawings(), 2);
    for (int y = 0; y < BOX_H; ++y) {
        for (int x = 0; x < BOX_W; ++x) {
            session.surface.at(x, y) = makeColor(x % 7, y % 5, 9);
        }
    }
    session.protocol.PictureReplaced();
    if (gridsCaptured) {
        capture(session.surface, session.state->engine.origGrid, session.state->engine.workGrid);
        session.protocol.GridsCaptured();
    } else {
        session.protocol.StepUndoneOrReapplied();
    }
    // Only the half under the pointer is worked out now.
    EXPECT_EQ(session.view.drawings(), 3);
    ASSERT_TRUE(session.view.shown);
    EXPECT_EQ(differingPixels(session.view.layer(*session.view.shown), clickedAt(session, one)), 0);
    session.protocol.MouseMove(other.x, other.y);
    EXPECT_EQ(session.view.drawings(), 4);
    EXPECT_EQ(differingPixels(session.view.layer(*session.view.shown), clickedAt(session, other)),
              0);
}

INSTANTIATE_TEST_SUITE_P(Hooks, PictureChangedUnderThePreview, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "GridsCaptured" : "StepUndoneOrReapplied";
                         });

} // namespace
} // namespace vorunda::test
