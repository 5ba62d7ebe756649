#pragma once
// The clocks of one world: game time (scaled) and real time, and the fixed physics step.
#include <cstdint>

namespace platform {

class Time {
public:
    /// Longest real delta one frame may take, so a stall does not teleport guests. [Units: s]
    static constexpr double MaxDelta = 0.1;
    /// Fixed physics step. [Units: s of game time]
    static constexpr double FixedDelta = 0.02;

    /// Global time scale. [Limit: >= 0]
    float TimeScale() const { return _timeScale; }
    void SetTimeScale(float scale) { _timeScale = scale < 0.0f ? 0.0f : scale; }

    /// This frame's game-time delta (real delta x time scale). [Units: s]
    float DeltaTime() const { return static_cast<float>(_delta); }
    /// This frame's real delta, measured (clamped), never derived from the game delta. [Units: s]
    float RealDeltaTime() const { return static_cast<float>(_realDelta); }
    /// Game time since the world started. [Units: s]
    double GameTime() const { return _gameTime; }
    /// Real time since the world started. [Units: s]
    double RealTime() const { return _realTime; }
    /// Frames stepped so far; the first frame is 1 while it runs.
    std::uint64_t FrameCount() const { return _frame; }

    // Advanced by World::Step only.
    void BeginFrame(double realDelta) {
        if (!(realDelta > 0.0))
            realDelta = 0.0;  // also catches NaN
        if (realDelta > MaxDelta)
            realDelta = MaxDelta;
        _realDelta = realDelta;
        _delta = realDelta * _timeScale;
        _realTime += _realDelta;
        _gameTime += _delta;
        ++_frame;
    }

private:
    float _timeScale = 1.0f;
    double _delta = 0.0;
    double _realDelta = 0.0;
    double _gameTime = 0.0;
    double _realTime = 0.0;
    std::uint64_t _frame = 0;
};

}  // namespace platform
