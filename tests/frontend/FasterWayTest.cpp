// Choosing the faster of two ways of drawing by timing them: most frames go the faster way, a short
// trial of the other way now and then, further apart while the way holds, and a change of machine load
// is followed at the next trial.
#include <algorithm>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/FasterWay.h"

namespace frontend {
namespace {

// Whole trials, unless a test says otherwise (Settings::Decisive).
constexpr FasterWay::Settings kSettings{.Period = 100, .Trial = 10, .Margin = 0.05, .Decisive = 0};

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

/// The frames at which a run of `way` starts after frames of the other way.
std::vector<int> RunStarts(const std::vector<bool>& ways, bool way) {
    std::vector<int> starts;
    for (std::size_t i = 0; i < ways.size(); ++i) {
        if (ways[i] == way && (i == 0 || ways[i - 1] != way))
            starts.push_back(static_cast<int>(i));
    }
    return starts;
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
        // After the first trials only short trials go the other way, 10 frames each, 100 frames apart
        // and then 200 and 400 while the way holds.
        const int other = Count(ways, !c.Expected, 100);
        EXPECT_GE(other, 10) << c.Name;
        EXPECT_LE(other, 30) << c.Name;
        EXPECT_EQ(other % 10, 0) << c.Name << ": whole trials only";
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
    EXPECT_EQ(Count(ways, false, 100) - Count(ways, false, 500), 20) << "only trials before the change";
    EXPECT_FALSE(chooser.Preferred());
    // The trials had come 100 and then 200 frames apart: the one due 400 frames later, at frame 752,
    // hands the frames to the first way.
    EXPECT_TRUE(ways[751]);
    for (int f = 762; f < 862; ++f) EXPECT_FALSE(ways[static_cast<std::size_t>(f)]) << "frame " << f;
    EXPECT_TRUE(ways[862]) << "the first way tried again a period after it lost";
    EXPECT_GE(Count(ways, false, 762), 220);
}

TEST(FasterWay, TrialsComeFurtherApartWhileTheWayHoldsUpToTheLongestPeriod) {
    // A steady machine, frames wobbling as on a busy one: each trial that keeps the way but the first
    // (the least sure, the frame times still settling) doubles the frames to the next, so the other
    // way's trials, 10 frames each, come 100, 200, 400 and then 800 frames apart, and stay 800 apart.
    FasterWay::Settings settings = kSettings;
    settings.MaxPeriod = 800;
    FasterWay chooser(true, settings);
    const std::vector<bool> ways = Play(chooser, 6000, [](int f, bool way) {
        return (way ? 10.0 : 13.0) * (f % 7 == 0 ? 3.0 : 1.0) * (1.0 + 0.04 * ((f * 37) % 5 - 2) / 2.0);
    });
    EXPECT_TRUE(chooser.Preferred());
    const std::vector<int> trials = RunStarts(ways, false);
    ASSERT_GE(trials.size(), 5u);
    std::vector<int> gaps;
    for (std::size_t i = 1; i < trials.size(); ++i) gaps.push_back(trials[i] - trials[i - 1] - 10);
    std::vector<int> expected = {100, 200, 400};
    while (expected.size() < gaps.size()) expected.push_back(800);
    EXPECT_EQ(gaps, expected);
    for (std::size_t i = 0; i < trials.size(); ++i) EXPECT_EQ(Count(ways, false, trials[i]) % 10, 0);
    // In steady play one frame in 81 goes the slower way; trials every 110 frames made it one in 11.
    EXPECT_LE(Count(ways, false, 3000), 3000 / 81 + 10);
}

TEST(FasterWay, AfterATrialThatChangedTheWayTrialsComeSoonAgain) {
    // The trials had come 800 frames apart when the first way slows past the second: the trial due
    // next hands the frames over, and the first way is tried again 100 frames later, then 200.
    FasterWay::Settings settings = kSettings;
    settings.MaxPeriod = 800;
    FasterWay chooser(true, settings);
    const std::vector<bool> ways =
        Play(chooser, 5000, [](int f, bool way) { return way ? (f < 3000 ? 10.0 : 20.0) : 13.0; });
    EXPECT_FALSE(chooser.Preferred());
    const std::vector<int> second = RunStarts(ways, false), first = RunStarts(ways, true);
    const auto taken = std::find_if(second.begin(), second.end(), [](int f) { return f >= 3000; });
    ASSERT_NE(taken, second.end());
    EXPECT_LE(*taken, 3000 + 800 + 10) << "the trial due within the longest period";
    std::vector<int> after;  // the first way's trials since
    for (int f : first) {
        if (f > *taken)
            after.push_back(f);
    }
    ASSERT_GE(after.size(), 2u);
    EXPECT_EQ(after[0] - *taken, 10 + 100) << "the deciding trial, then the first period";
    EXPECT_EQ(after[1] - after[0], 10 + 200) << "a trial that kept the way doubles it";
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

TEST(FasterWay, ATrialPlainlySlowerFromItsFirstFramesEndsThere) {
    // The second way is preferred at 10 ms a frame; each case's trial frames of the first way are
    // given in turn (then 14 ms). Four frames in a row from the trial's first, each over the
    // preferred median and its margin (10.5 ms), end it; otherwise it runs its 10 frames and the
    // medians decide as before.
    const struct {
        const char* Name;
        std::vector<double> Trial;  // the first way's trial frames, in order
        int Frames;                 // that went the first way
        bool Preferred;             // after it
    } cases[] = {
        {"plainly slower", {14, 14, 14, 14}, 4, true},
        {"one frame within the margin", {14, 10.4, 14, 14, 14, 14}, 10, true},
        {"slower only from its second frame", {10, 14, 14, 14, 14, 14}, 10, true},
        {"faster", {8, 8, 8, 8, 8, 8, 8, 8, 8, 8}, 10, false},
        {"slow at first, then faster", {14, 14, 14, 8, 8, 8, 8, 8, 8, 8}, 10, false},
    };
    for (const auto& c : cases) {
        FasterWay::Settings settings = kSettings;
        settings.WarmUp = 0;
        settings.Decisive = 4;
        FasterWay chooser(true, settings);
        int trialFrames = 0;
        // No warm-up: the first trial starts once the second way has a trial's worth of frames.
        for (int f = 0; f < 2 * settings.Trial; ++f) {
            const bool way = chooser.Next();
            double ms = 10.0;
            if (!way) {
                const auto i = static_cast<std::size_t>(trialFrames++);
                ms = i < c.Trial.size() ? c.Trial[i] : 14.0;
            }
            chooser.Report(ms);
        }
        EXPECT_EQ(trialFrames, c.Frames) << c.Name;
        EXPECT_EQ(chooser.Preferred(), c.Preferred) << c.Name;
    }
}

TEST(FasterWay, TimesReportedAFrameLateCountForTheWayTheFrameWent) {
    // A frame drawn on another thread reports its time while the next has been chosen already. With a
    // trial of a single frame, the frame before the trial reports during it: filed under the way it
    // went, the trial's own frame still decides.
    for (const bool secondFaster : {true, false}) {
        FasterWay chooser(true, {.Period = 20, .Trial = 1, .Margin = 0.05, .Decisive = 0});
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
