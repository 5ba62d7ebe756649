/*
 * Plays a game session in a window, with one session frame and one draw per turn of the loop. Each
 * turn polls events, waits for or measures the real time since the last frame, passes it to the
 * session and renders the result. After the loop the screenshot is taken while the window is still
 * open, then the run is ended and its summary printed. A build without a window keeps the same two
 * functions, which only report that there is none.
 */
#include "app/WindowLoop.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <ctime>
#include <iostream>
#include <memory>
#include <thread>

#ifdef PARKLOOP_HAS_WINDOW
#include "app/HudReport.h"
#include "frontend/ControllerHaptics.h"
#include "frontend/FramePacer.h"
#include "frontend/Window.h"
#include "platform/services/Haptics.h"
#endif

namespace app {

namespace {
// Set by the signal handler and read at the top of each turn, so the frame under way finishes and
// the screenshot, EndRun and summary still happen.
std::atomic<bool> gWindowStop{false};
extern "C" void OnWindowStopSignal(int) {
    gWindowStop = true;
}

#ifdef PARKLOOP_HAS_WINDOW
std::string TimestampedShotName() {
    std::time_t now = std::time(nullptr);
    char buf[64];
    std::strftime(buf, sizeof buf, "parkloop-%Y%m%d-%H%M%S.png", std::localtime(&now));
    return buf;
}
#endif
}  // namespace

#ifdef PARKLOOP_HAS_WINDOW
bool HasWindow() {
    return true;
}

int RunWindowed(GameSession& session, const Options& options, std::string& error) {
    frontend::WindowOptions windowOptions;
    auto window = frontend::Window::Open(windowOptions, &error);
    if (!window)
        return -1;
    std::signal(SIGINT, OnWindowStopSignal);
    std::signal(SIGTERM, OnWindowStopSignal);
    // The game manager's haptics reach an attached controller's rumble; taken out again before the
    // window (and SDL with it) goes.
    auto& haptics = session.World().GetSystem<platform::Haptics>();
    haptics.SetDevice(std::make_unique<frontend::ControllerHaptics>());
    // Locals are destroyed in reverse order, so this must be declared after the window for the
    // device to go first, on an exception too.
    struct DeviceOut {
        platform::Haptics& haptics;
        ~DeviceOut() { haptics.SetDevice(nullptr); }
    } deviceOut{haptics};

    const double fps = session.TargetFrameRate() > 0 ? session.TargetFrameRate() : 60;
    frontend::FramePacer pacer(fps);
    // While minimised nothing is drawn and vsync no longer holds the loop back: the park keeps playing
    // (it is an idle game) at a few frames a second, which costs next to no CPU.
    frontend::FramePacer idlePacer(10.0);
    bool pace = window->NeedsPacing(fps);
    auto last = std::chrono::steady_clock::now();

    while (!gWindowStop) {
        if (!window->PollEvents(session.World()))
            break;
        if (session.World().GetInput().GetKeyDown(platform::Key::F12)) {
            std::string shotError, name = TimestampedShotName();
            if (window->Screenshot(name, &shotError)) {
                std::cerr << "parkloop: screenshot written to " << name << "\n";
            } else {
                std::cerr << "parkloop: " << shotError << "\n";
            }
        }
        double realDelta;
        if (window->IsMinimized()) {
            realDelta = idlePacer.WaitForNextFrame();
        } else if (pace) {
            realDelta = pacer.WaitForNextFrame();
        } else {
            auto now = std::chrono::steady_clock::now();
            realDelta = std::chrono::duration<double>(now - last).count();
            last = now;
        }
        session.Frame(realDelta);
        window->Render(session.World());
        // The 1e-9 absorbs floating-point rounding: with 10 seconds asked, a clock at 9.9999999999
        // stops now instead of playing one more frame.
        if (options.seconds && session.GameSeconds() + 1e-9 >= *options.seconds)
            break;
    }

    int code = 0;
    if (options.screenshot) {
        std::string shotError;
        if (!window->Screenshot(options.screenshot->string(), &shotError)) {
            std::cerr << "parkloop: " << shotError << "\n";
            // A failed screenshot only changes the exit code; the run is still ended and summed
            // up.
            code = 1;
        }
    }
    session.EndRun();
    if (options.printHud)
        std::cout << HudReport(session.World());
    std::cout << session.Summary() << std::endl;
    return code;
}
#else
bool HasWindow() {
    return false;
}

int RunWindowed(GameSession&, const Options&, std::string& error) {
    error = "this build has no window (built without SDL2/OpenGL)";
    return -1;
}
#endif

}  // namespace app
