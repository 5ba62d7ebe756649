// The frame pacer's schedule: frames due one period apart, and a loop that fell behind picks up from now
// instead of rushing through the frames it missed.
#include <gtest/gtest.h>

#include "frontend/FramePacer.h"

namespace frontend {
namespace {

using Clock = FramePacer::Clock;
using std::chrono::milliseconds;

TEST(FramePacer, NextDeadlineKeepsTheBeatOrStartsOverAfterAStall) {
    const Clock::time_point t0{};
    const milliseconds period(16);
    const struct {
        const char* Name;
        milliseconds Now;
        milliseconds Next;
    } cases[] = {
        {"on time", milliseconds(0), milliseconds(16)},
        {"early", milliseconds(-5), milliseconds(16)},
        {"a little late: the beat holds", milliseconds(10), milliseconds(16)},
        {"late by more than a frame", milliseconds(40), milliseconds(56)},
        {"a long stall", milliseconds(5000), milliseconds(5016)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FramePacer::NextDeadline(t0, t0 + c.Now, period), t0 + c.Next) << c.Name;
}

}  // namespace
}  // namespace frontend
