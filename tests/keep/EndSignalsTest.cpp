// SIGTERM, SIGHUP and SIGINT reach the program as a call from its event loop,
// never in the middle of whatever was running; a signal the program was
// started to ignore stays ignored.

#include "keep/EndSignals.h"

#include <QCoreApplication>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>

namespace vorunda::test {

namespace {

class EndSignalsTest : public testing::TestWithParam<int> {};

TEST_P(EndSignalsTest, endsThroughTheEventLoop) {
    bool insideLoop = false;
    int calls = 0;
    EndSignals endSignals([&] {
        ++calls;
        EXPECT_TRUE(insideLoop);
        QCoreApplication::exit(0);
    });
    ASSERT_EQ(::raise(GetParam()), 0);
    EXPECT_EQ(calls, 0) << "nothing runs in the signal's handler";
    insideLoop = true;
    QTimer::singleShot(5000, [] { QCoreApplication::exit(1); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_EQ(calls, 1);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndSignalsTest, testing::Values(SIGTERM, SIGHUP, SIGINT));

TEST(EndSignalsIgnoredTest, aSignalIgnoredAtStartStaysIgnored) {
    ASSERT_NE(std::signal(SIGHUP, SIG_IGN), SIG_ERR);
    bool called = false;
    {
        EndSignals endSignals([&] { called = true; });
        ASSERT_EQ(::raise(SIGHUP), 0);
        QCoreApplication::processEvents();
    }
    EXPECT_FALSE(called);
    EXPECT_EQ(std::signal(SIGHUP, SIG_DFL), SIG_IGN) << "as it was before";
}

} // namespace

} // namespace vorunda::test

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
