// Ending a selection before undo or its opposite: in every stage that waits
// for a click, exactly the picture from before Start comes back, stage 0, the
// captions empty; outside a selection nothing happens.

#include "tests/selection/ProtocolSession.h"

namespace vorunda::test {
namespace {

struct EndCase {
    const char* name;
    std::vector<Point> clicks; // after Start
    bool start;
    ClickStage stage;
};

class EndSelectionTable : public ::testing::TestWithParam<EndCase> {};

TEST_P(EndSelectionTable, PutsBackThePictureFromBeforeStart) {
    const EndCase& c = GetParam();
    ProtocolSession session;
    // A dot of an earlier selection's marker table must not come back.
    session.protocol.Start();
    session.protocol.MouseDown(60, 60);
    session.protocol.MouseDown(100, 100);
    session.protocol.MouseDown(85, 75);
    ASSERT_EQ(session.stage(), ClickStage::Done);
    const MemorySurface before = session.surface;

    if (c.start) {
        session.protocol.Start();
    }
    for (const Point& click : c.clicks) {
        session.protocol.MouseDown(click.x, click.y);
    }
    ASSERT_EQ(session.stage(), c.stage);
    session.view.log.clear();
    session.protocol.EndSelection();

    if (selectionInProgress(c.stage)) {
        EXPECT_EQ(differingPixels(session.surface, before), 0);
        EXPECT_EQ(session.stage(), ClickStage::Idle);
        EXPECT_EQ(session.view.log, (std::vector<std::string>{"labMes = ", "labX1 = ", "labX2 = ",
                                                              "labY1 = ", "labY2 = "}));
    } else {
        EXPECT_EQ(session.stage(), c.stage);
        EXPECT_TRUE(session.view.log.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Stages, EndSelectionTable,
    ::testing::Values(EndCase{"guide", {}, true, ClickStage::WaitingFirstEnd},
                      EndCase{"firstEnd", {{50, 50}}, true, ClickStage::WaitingSecondEnd},
                      // The second end too near: the first dot stays.
                      EndCase{"tooNear", {{50, 50}, {52, 52}}, true, ClickStage::WaitingSecondEnd},
                      // The circle reaches past the guide: the first dot is gone.
                      EndCase{
                          "pastGuide", {{40, 40}, {190, 190}}, true, ClickStage::WaitingSecondEnd},
                      EndCase{"circle", {{50, 50}, {120, 90}}, true, ClickStage::WaitingHalf},
                      // A first end on the guide dot at 45 degrees saves its blue.
                      EndCase{"onGuideDot", {{180.6f, 31.4f}}, true, ClickStage::WaitingSecondEnd},
                      EndCase{"done", {}, false, ClickStage::Done}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vorunda::test
