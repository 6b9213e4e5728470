// The subprocess helper itself: a program that outlives its timeout is killed, and the run says so
// instead of stalling the suite.
#include "ChildProcess.h"
#include "HostProcess.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

TEST(ChildProcess, AProgramStillRunningAfterItsTimeoutIsKilled) {
    const auto Start = std::chrono::steady_clock::now();
    CrTest::TChildRun Run =
        CrTest::RunChild({CR_TEST_SLEEPER, {}, "", HostBinDir(), std::chrono::seconds(1)});
    const auto Taken = std::chrono::steady_clock::now() - Start;
    EXPECT_EQ(Run.Status, -1);
    EXPECT_EQ(Run.Out, "asleep");
    // The sleeper would sleep for a minute.
    EXPECT_LT(Taken, std::chrono::seconds(30));
}

} // namespace
