// What each step of the protocol does in each stage: the stage it leaves, the
// captions, availability events and busy pointer it shows, in order, whether
// it touches the picture, and the undo step it records.

#include "ProtocolSession.h"

#include <gtest/gtest.h>
#include <limits>
#include <ostream>

namespace vorunda::test {
namespace {

// Where the session stands before the step.
enum class Situation { Created, Started, FirstEndTaken, CircleMarked, Squeezed, Redone };

enum class Action { Start, Redo, Click, Move };

// A road through a picture of 213 x 221 (guide circle of radius 106 about
// (106, 106)): the ends of a level diameter, 80 apart, give a circle of radius
// 40 about (100, 100), and the third click lies below it.
constexpr Point FIRST_END{60, 100};
constexpr Point SECOND_END{140, 100};
constexpr Point LOWER_HALF{100, 120};

void reach(Situation situation, ProtocolSession& session) {
    SelectionProtocol& protocol = session.protocol;
    if (situation == Situation::Created) {
        return;
    }
    protocol.Start();
    const Point road[] = {FIRST_END, SECOND_END, LOWER_HALF};
    const int clicks = situation == Situation::FirstEndTaken  ? 1
                       : situation == Situation::CircleMarked ? 2
                       : situation == Situation::Squeezed     ? 3
                                                              : 0;
    for (int i = 0; i < clicks; ++i) {
        protocol.MouseDown(road[i].x, road[i].y);
    }
    if (situation == Situation::Redone) {
        protocol.Redo();
    }
}

enum class Picture { Kept, Changed };

struct StepCase {
    const char* name;
    Situation before;
    Action action;
    Point at; // for a click or a move
    ClickStage after;
    std::vector<std::string> shown;
    Picture picture;
    // The name of the step it records for undo; none when empty. Redo during
    // a selection takes away only the dots, and records none.
    std::string_view records = {};
};

void PrintTo(const StepCase& step, std::ostream* out) {
    *out << step.name;
}

const std::vector<std::string> START_SHOWS = {
    "busy on",     "labX1 = ", "labX2 = ",
    "labY1 = ",    "labY2 = ", "labMes = " + std::string(ASK_FIRST_END),
    "event Start", "busy off",
};

const std::vector<std::string> REDO_SHOWS = {
    "busy on",  "labMes = ", "labX1 = ",   "labX2 = ",
    "labY1 = ", "labY2 = ",  "event Redo", "busy off",
};

const std::vector<std::string> SQUEEZE_SHOWS = {
    "busy on",
    "labMes = ",
    "event SqueezeApplied",
    "busy off",
};

constexpr float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();
constexpr float INFINITE = std::numeric_limits<float>::infinity();

using S = Situation;
using A = Action;
using C = ClickStage;
using P = Picture;

const StepCase STEPS[] = {
    // Before any Start, clicks and moves do nothing.
    {"Created_Click", S::Created, A::Click, {106, 106}, C::Idle, {}, P::Kept},
    {"Created_Move", S::Created, A::Move, {50, 60}, C::Idle, {}, P::Kept},
    {"Created_Start", S::Created, A::Start, {}, C::WaitingFirstEnd, START_SHOWS, P::Changed},

    {"Started_ClickInsideGuide",
     S::Started,
     A::Click,
     FIRST_END,
     C::WaitingSecondEnd,
     {"labX1 = 60", "labY1 = 100", "labMes = " + std::string(ASK_SECOND_END)},
     P::Changed},
    {"Started_ClickOutsideGuide", S::Started, A::Click, {5, 5}, C::WaitingFirstEnd, {}, P::Kept},
    {"Started_ClickAtNoNumber",
     S::Started,
     A::Click,
     {NOT_A_NUMBER, 100},
     C::WaitingFirstEnd,
     {},
     P::Kept},
    {"Started_MoveShowsTheFirstPair",
     S::Started,
     A::Move,
     {50.5f, 60},
     C::WaitingFirstEnd,
     {"labX1 = 50.5", "labY1 = 60"},
     P::Kept},
    {"Started_Redo", S::Started, A::Redo, {}, C::Idle, REDO_SHOWS, P::Changed},

    {"FirstEndTaken_ClickFarEnough",
     S::FirstEndTaken,
     A::Click,
     SECOND_END,
     C::WaitingHalf,
     {"labX2 = 140", "labY2 = 100", "labMes = " + std::string(ASK_HALF)},
     P::Changed},
    // 5 across is odd: taken at 66, 6 from the first end. The readouts keep
    // the rejected end; the first marker stays.
    {"FirstEndTaken_ClickTooClose",
     S::FirstEndTaken,
     A::Click,
     {65, 100},
     C::WaitingSecondEnd,
     {"labX2 = 66", "labY2 = 100"},
     P::Kept},
    // A position that is no number makes no diameter and no readout.
    {"FirstEndTaken_ClickAtNoNumber",
     S::FirstEndTaken,
     A::Click,
     {NOT_A_NUMBER, NOT_A_NUMBER},
     C::WaitingSecondEnd,
     {},
     P::Kept},
    {"FirstEndTaken_ClickAtInfinity",
     S::FirstEndTaken,
     A::Click,
     {INFINITE, 100},
     C::WaitingSecondEnd,
     {},
     P::Kept},
    {"FirstEndTaken_MoveShowsTheSecondPair",
     S::FirstEndTaken,
     A::Move,
     {70, 81.25f},
     C::WaitingSecondEnd,
     {"labX2 = 70", "labY2 = 81.25"},
     P::Kept},
    {"FirstEndTaken_Redo", S::FirstEndTaken, A::Redo, {}, C::Idle, REDO_SHOWS, P::Changed},

    {"CircleMarked_ClickInside", S::CircleMarked, A::Click, LOWER_HALF, C::Done, SQUEEZE_SHOWS,
     P::Changed, "縮み"},
    {"CircleMarked_ClickOutside",
     S::CircleMarked,
     A::Click,
     {150, 150},
     C::WaitingHalf,
     {},
     P::Kept},
    {"CircleMarked_ClickAtNoNumber",
     S::CircleMarked,
     A::Click,
     {100, NOT_A_NUMBER},
     C::WaitingHalf,
     {},
     P::Kept},
    {"CircleMarked_Move", S::CircleMarked, A::Move, {90, 90}, C::WaitingHalf, {}, P::Kept},
    {"CircleMarked_Redo", S::CircleMarked, A::Redo, {}, C::Idle, REDO_SHOWS, P::Changed},

    {"Squeezed_ClickInsideTheCircle", S::Squeezed, A::Click, LOWER_HALF, C::Done, {}, P::Kept},
    {"Squeezed_ClickInsideTheGuide", S::Squeezed, A::Click, {106, 106}, C::Done, {}, P::Kept},
    {"Squeezed_Move", S::Squeezed, A::Move, {90, 90}, C::Done, {}, P::Kept},
    {"Squeezed_Start", S::Squeezed, A::Start, {}, C::WaitingFirstEnd, START_SHOWS, P::Changed},
    {"Squeezed_Redo", S::Squeezed, A::Redo, {}, C::Idle, REDO_SHOWS, P::Changed, "やり直し"},

    {"Redone_Click", S::Redone, A::Click, FIRST_END, C::Idle, {}, P::Kept},
    {"Redone_Move", S::Redone, A::Move, {50, 60}, C::Idle, {}, P::Kept},
    {"Redone_Start", S::Redone, A::Start, {}, C::WaitingFirstEnd, START_SHOWS, P::Changed},
};

class StepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(StepTest, LeavesTheStageShowsInOrderAndTouchesThePictureOnlyWhenItShould) {
    const StepCase& step = GetParam();
    ProtocolSession session;
    reach(step.before, session);
    const MemorySurface before = session.surface;
    const std::size_t stepsBefore = session.history.size();
    session.view.log.clear();

    switch (step.action) {
    case Action::Start:
        session.protocol.Start();
        break;
    case Action::Redo:
        session.protocol.Redo();
        break;
    case Action::Click:
        session.protocol.MouseDown(step.at.x, step.at.y);
        break;
    case Action::Move:
        session.protocol.MouseMove(step.at.x, step.at.y);
        break;
    }

    EXPECT_EQ(session.stage(), step.after);
    EXPECT_EQ(session.view.log, step.shown);
    if (step.picture == Picture::Kept) {
        EXPECT_EQ(differingPixels(session.surface, before), 0);
    } else {
        EXPECT_NE(differingPixels(session.surface, before), 0);
    }
    EXPECT_EQ(session.history.size(), stepsBefore + (step.records.empty() ? 0 : 1));
    if (!step.records.empty()) {
        EXPECT_EQ(session.history.undoText(), step.records);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryStage, StepTest, ::testing::ValuesIn(STEPS),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vorunda::test
