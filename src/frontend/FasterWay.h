#pragma once
// Picks the faster of two ways of drawing a frame by timing both as the game runs: most frames go the
// way that has been faster, and every so often a short run of the other way checks that this still
// holds. The window uses it for the second context (UpperHalfDrawer), which wins on an idle machine and
// can lose where other work takes the cores its threads need. A trial of the slower way is a run of a
// player's slowest frames, so while trials keep confirming the way they come further apart, up to a
// limit that bounds how long a change of the machine's load goes unnoticed.
#include <array>

namespace frontend {

class FasterWay {
public:
    /// Frames of a trial run of each way, compared by their medians. [Limit: 1..kMaxTrial]
    static constexpr int kMaxTrial = 32;
    struct Settings {
        /// Frames between the end of one trial of the other way and the start of the next, after the
        /// first trial and after one that changed the way. [Limit: >= Trial]
        int Period = 120;
        int Trial = 12;
        /// How much faster the other way must be to take over. [Units: fraction of the time]
        double Margin = 0.05;
        /// The first frames reported, whose times are left out: a renderer's first frames build shader
        /// variants and buffers and are slower than any after, which made the first way lose its first
        /// trial. [Limit: >= 0]
        int WarmUp = 12;
        /// Each trial that keeps the way doubles the frames to the next (but the first, which comes
        /// while the frame times still settle), up to this many (8 s at 60 frames a second): trials
        /// 120 frames apart were one frame in eleven. [Limit: >= Period]
        int MaxPeriod = 480;
        /// A trial whose first this many frames were each slower than the way's median by more than
        /// the margin ends there, keeping the way: with a crowd in view one way can be half as slow
        /// again, and a whole trial of it was a run of the player's slowest frames (in the window, more
        /// than one frame in twenty over a few seconds). 0: every trial runs its length.
        /// [Limit: 0..Trial]
        int Decisive = 4;
    };

    explicit FasterWay(bool firstChoice, Settings settings);
    explicit FasterWay(bool firstChoice = true) : FasterWay(firstChoice, Settings{}) {}

    /// The way to draw the next frame.
    bool Next() const { return _trying ? !_preferred : _preferred; }
    /// The time the frame drawn the way Next() gave took. [Units: ms]
    void Report(double ms) { Report(Next(), ms); }
    /// The time a frame drawn `way` took, reported a frame or two after it was chosen (a frame drawn on
    /// another thread): a frame of the way that is no longer next adds its time to that way's but does
    /// not count towards the current run. [Units: ms]
    void Report(bool way, double ms);
    /// The way most frames go now.
    bool Preferred() const { return _preferred; }

private:
    struct Times {
        std::array<double, kMaxTrial> Ms{};
        int Count = 0;  // up to the trial's length, the most recent kept
        int Next = 0;
    };
    void Add(Times& times, double ms) const;
    double Median(const Times& times) const;
    /// Ends the trial, keeping the way or handing the frames to the other.
    void EndTrial(bool change);

    Settings _settings;
    bool _preferred;
    bool _trying = false;
    int _period = 0;  // frames from the end of the last trial to the next
    bool _settled = false;  // past the first trial
    int _frames = 0;  // since the last trial, or into the current one
    int _warmUp = 0;  // frames still to leave out
    int _trialSlower = 0;  // of the current trial's frames, how many in a row from its first were slower
    Times _ways[2];   // by way
};

}  // namespace frontend
