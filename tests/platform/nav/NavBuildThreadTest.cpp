#include "platform/nav/NavBuildThread.h"

#include <gtest/gtest.h>

#include <atomic>

namespace platform {
namespace {

// A task handed to the build thread runs exactly once and has run when WaitTask returns, whether the
// thread got to it first or the waiting caller took it back; one handed over before the thread is
// destroyed still runs.
TEST(NavBuildThread, ATaskRunsOnceAndIsDoneWhenWaitTaskReturns) {
    for (const int tileThreads : {1, 4}) {
        NavBuildThread builder(tileThreads);
        int runs = 0;
        for (int i = 0; i < 300; ++i) {
            builder.Run([&runs] { ++runs; });
            builder.WaitTask();
            ASSERT_EQ(runs, i + 1) << "task " << i << ", " << tileThreads << " tile threads";
        }
        std::atomic<int> last{0};
        {
            NavBuildThread leaving(tileThreads);
            leaving.Run([&last] { last = 1; });
        }
        EXPECT_EQ(last.load(), 1) << tileThreads << " tile threads";
    }
}

}  // namespace
}  // namespace platform
