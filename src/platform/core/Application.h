#pragma once
// What the game asks of the device: frame rate, screen orientation, quitting. The window (or the
// headless loop) reads these; the game never knows which of the two is running.
#include "platform/core/FrameSystem.h"

namespace platform {

enum class ScreenOrientation { Portrait, Landscape };

class Application : public FrameSystem {
public:
    static constexpr FrameSlot Slot = FrameSlot::None;
    explicit Application(World&) {}

    /// Frames per second the loop is paced at. [Limit: 1..1000; 0 means the display's own rate]
    int TargetFrameRate() const { return _targetFrameRate; }
    void SetTargetFrameRate(int fps) { _targetFrameRate = fps < 0 ? 0 : (fps > 1000 ? 1000 : fps); }
    ScreenOrientation Orientation() const { return _orientation; }
    void SetOrientation(ScreenOrientation o) { _orientation = o; }
    /// Whether the window covers the whole display; the window follows it every frame (a headless run
    /// ignores it).
    bool FullScreen() const { return _fullScreen; }
    void SetFullScreen(bool on) { _fullScreen = on; }
    bool QuitRequested() const { return _quit; }
    void Quit() { _quit = true; }

private:
    int _targetFrameRate = 60;
    ScreenOrientation _orientation = ScreenOrientation::Portrait;
    bool _fullScreen = false;
    bool _quit = false;
};

}  // namespace platform
