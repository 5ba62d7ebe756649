/*
 * Plays a session to its end, in a window if one can be opened and otherwise frame by frame
 * without waiting for real time. The headless loop stops on game time, a signal or a frame limit,
 * and all three lead through EndRun to the reports.
 */
#include "app/HeadlessLoop.h"

#include <atomic>
#include <csignal>
#include <iostream>

#include "app/HudReport.h"
#include "app/WindowLoop.h"

namespace app {

namespace {
std::atomic<bool> gStop{false};
extern "C" void OnStopSignal(int) {
    gStop = true;
}
}  // namespace

int RunHeadless(GameSession& session, double seconds, bool printHud) {
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    // At time scale 0 game time stands still; the run still ends after this many frames.
    const double frameDelta =
        1.0 / static_cast<double>(session.TargetFrameRate() > 0 ? session.TargetFrameRate() : 60);
    // Twenty times the frames needed at normal speed, plus 1000: 60 seconds at 60 frames a second
    // allow about 73000.
    const std::uint64_t frameBound = static_cast<std::uint64_t>(seconds / frameDelta * 20.0) + 1000;
    // The small slack avoids an extra frame when summed deltas land just under `seconds`.
    while (session.GameSeconds() + 1e-9 < seconds && !gStop) {
        session.Frame(frameDelta);
        if (session.Frames() >= frameBound) {
            std::cerr << "parkloop: game time hardly moved (time scale near 0); stopping after "
                      << session.Frames() << " frames\n";
            break;
        }
    }
    session.EndRun();
    if (printHud)
        std::cout << HudReport(session.World());
    std::cout << session.Summary() << std::endl;
    return 0;
}

int RunGame(GameSession& session, const Options& options) {
    if (!options.headless) {
        std::string error;
        int code = RunWindowed(session, options, error);
        // A negative code means no window came up, so the session is played headless.
        if (code >= 0)
            return code;
        std::cerr << "parkloop: no window: " << error << "; playing headless instead\n";
    }
    return RunHeadless(session, options.seconds.value_or(60.0), options.printHud);
}

}  // namespace app
