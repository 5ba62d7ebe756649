// Choosing the faster of two ways of drawing by timing them: most frames go the faster way, a short
// trial of the other way now and then, and a change of machine load is followed at the next trial.
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/FasterWay.h"

namespace frontend {
namespace {

constexpr FasterWay::Settings kSettings{100, 10, 0.05};

/// Runs `frames` frames whose time is `cost(frame, way)`; returns the way of each frame.
std::vector<bool> Play(FasterWay& chooser, int frames, const std::function<double(int, bool)>& cost) {
    std::vector<bool> ways;
    for (int f = 0; f < frames; ++f) {
        const bool way = chooser.Next();
        ways.push_back(way);
        chooser.Report(cost(f, way));
    }
    return ways;
}

int Count(const std::vector<bool>& ways, bool way, int from = 0) {
    int n = 0;
    for (std::size_t i = static_cast<std::size_t>(from); i < ways.size(); ++i) n += ways[i] == way ? 1 : 0;
    return n;
}

TEST(FasterWay, MostFramesGoTheFasterWayWhicheverComesFirst) {
    struct Case {
        const char* Name;
        bool FirstChoice;
        double TrueMs, FalseMs;  // each way's time a frame
        bool Expected;
    };
    for (const Case& c : {Case{"second way faster, tried first", true, 10.0, 14.0, true},
                          Case{"second way slower, tried first", true, 14.0, 10.0, false},
                          Case{"second way faster, tried later", false, 10.0, 14.0, true},
                          Case{"within the margin the first choice stays", true, 10.0, 9.8, true},
                          Case{"within the margin, the other first choice", false, 9.8, 10.0, false}}) {
        FasterWay chooser(c.FirstChoice, kSettings);
        // A frame's time wobbles as on a busy machine; the medians still tell the ways apart.
        const std::vector<bool> ways = Play(chooser, 1000, [&c](int f, bool way) {
            return (way ? c.TrueMs : c.FalseMs) * (f % 7 == 0 ? 3.0 : 1.0);
        });
        EXPECT_EQ(chooser.Preferred(), c.Expected) << c.Name;
        // After the first trial only the short trials go the other way: 10 frames in each 110.
        const int other = Count(ways, !c.Expected, 100);
        EXPECT_GE(other, 70) << c.Name;
        EXPECT_LE(other, 90) << c.Name;
    }
}

TEST(FasterWay, AWayThatGrowsSlowerIsLeftAtTheNextTrial) {
    FasterWay chooser(true, kSettings);
    // The second way wins until frame 500, when the machine's other work takes its threads' cores.
    const std::vector<bool> ways = Play(chooser, 1000, [](int f, bool way) {
        if (way)
            return f < 500 ? 8.0 : 20.0;
        return 12.0;
    });
    EXPECT_EQ(Count(ways, false, 100) - Count(ways, false, 500), 40) << "only trials before the change";
    EXPECT_FALSE(chooser.Preferred());
    // Within a trial and a period of the change the first way has taken over.
    EXPECT_GE(Count(ways, false, 620), 340);
}

TEST(FasterWay, TheFirstFramesSlowWarmingUpDoNotDecideTheFirstTrial) {
    // Either way's first frames are slower (shader variants built, buffers grown); the first choice is
    // the faster way afterwards. The warm-up's frames left out, the first trial keeps it; timed, they
    // would have handed the frames to the slower way until the next trial.
    const struct {
        int WarmUpFrames;  // slow frames at the start
        int LeftOut;       // Settings::WarmUp
        bool Preferred;    // after the first trial
    } cases[] = {
        {12, 12, true},
        {6, 12, true},
        {12, 0, false},
    };
    for (const auto& c : cases) {
        FasterWay::Settings settings = kSettings;
        settings.WarmUp = c.LeftOut;
        FasterWay chooser(true, settings);
        const std::vector<bool> ways = Play(chooser, c.LeftOut + 2 * settings.Trial, [&c](int f, bool way) {
            return (way ? 10.0 : 11.0) * (f < c.WarmUpFrames ? 4.0 : 1.0);
        });
        EXPECT_EQ(chooser.Preferred(), c.Preferred)
            << c.WarmUpFrames << " slow frames, " << c.LeftOut << " left out";
        // The trial came a trial's worth of timed frames after the warm-up.
        EXPECT_EQ(Count(ways, false), settings.Trial);
        EXPECT_EQ(Count(ways, false, c.LeftOut + settings.Trial), settings.Trial);
    }
}

TEST(FasterWay, TimesReportedAFrameLateCountForTheWayTheFrameWent) {
    // A frame drawn on another thread reports its time while the next has been chosen already. With a
    // trial of a single frame, the frame before the trial reports during it: filed under the way it
    // went, the trial's own frame still decides.
    for (const bool secondFaster : {true, false}) {
        FasterWay chooser(true, {20, 1, 0.05});
        bool inFlight = chooser.Next();
        for (int f = 0; f < 200; ++f) {
            const bool way = chooser.Next();
            chooser.Report(inFlight, inFlight == secondFaster ? 10.0 : 14.0);
            inFlight = way;
        }
        EXPECT_EQ(chooser.Preferred(), secondFaster)
            << (secondFaster ? "second way faster" : "first way faster");
    }
}

}  // namespace
}  // namespace frontend
