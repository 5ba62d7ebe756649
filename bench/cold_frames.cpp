// The frames of a purchase in a crowd as a paced frame finds the caches: emptied before each measured
// frame by a sweep over more memory than the last-level cache holds. Run natively it prints each measured
// frame's time; run under callgrind by bench/cold_frames.sh, each kind of frame's instructions and the
// cache lines it brings in (the distinct lines a frame reads, about what a cold frame waits for),
// which are the same from run to run whatever the machine does meanwhile.
//
// The park: GUESTS guests (default 5,000) walking the default park with every ride but the last open,
// spread over it and played 300 frames on one thread. Measured, each after the sweep: six ordinary
// frames, the purchase of the last ride (the debug key O) and the two frames after it, then three
// frames 10 frames on and three 120 frames on (the crowd as the purchase left it).
//   cold_frames [GUESTS]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "app/GameSession.h"
#include "platform/core/Input.h"
#include "platform/core/World.h"
#include "support/CrowdPark.h"

namespace {

using Clock = std::chrono::steady_clock;

/// More than any last-level cache of the machines the game is measured on. [Units: bytes]
constexpr std::size_t kSweepBytes = std::size_t{64} << 20;
std::vector<unsigned char> sweep(kSweepBytes);

__attribute__((noinline)) void EmptyCaches() {
    for (std::size_t i = 0; i < sweep.size(); i += 64) sweep[i] = static_cast<unsigned char>(sweep[i] + 1);
}

// One function per kind of frame, so that callgrind's --toggle-collect counts each kind apart (noipa:
// not inlined, and not folded into one, which their same bodies would be).
__attribute__((noipa)) void ColdOrdinaryFrame(app::GameSession& s) { s.Frame(1.0 / 60.0); }
__attribute__((noipa)) void ColdPurchaseFrame(app::GameSession& s) { s.Frame(1.0 / 60.0); }
__attribute__((noipa)) void ColdNextFrame(app::GameSession& s) { s.Frame(1.0 / 60.0); }
__attribute__((noipa)) void ColdAfterFrame(app::GameSession& s) { s.Frame(1.0 / 60.0); }
__attribute__((noipa)) void ColdLater10Frame(app::GameSession& s) { s.Frame(1.0 / 60.0); }
__attribute__((noipa)) void ColdLater120Frame(app::GameSession& s) { s.Frame(1.0 / 60.0); }

void Measure(const char* kind, void (*frame)(app::GameSession&), app::GameSession& session) {
    EmptyCaches();
    const auto t0 = Clock::now();
    frame(session);
    std::printf("%-14s %.3f ms\n", kind, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    // The surface's tiles are built and the re-plans worked out ahead on other threads between frames,
    // as in the time a paced frame leaves them.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

}  // namespace

int main(int argc, char** argv) {
    const int guests = argc > 1 ? std::atoi(argv[1]) : 5000;
    if (guests < 1) {
        std::fprintf(stderr, "cold_frames: GUESTS must be a positive number, not '%s'\n", argv[1]);
        return 2;
    }
    app::Options options;
    options.threads = 1;
    const int rides = support::DefaultRideCount();
    support::CrowdPark park("cold_frames",
                            {.guests = guests, .openAttraction = rides - 2, .currentAttraction = rides - 2},
                            options);
    park.StartGame();
    park.SpreadCrowd();
    app::GameSession& session = park.Session();
    park.Play(300);
    for (int i = 0; i < 6; ++i) Measure("ordinary", ColdOrdinaryFrame, session);
    session.World().GetInput().PressKey(platform::Key::O);
    Measure("purchase", ColdPurchaseFrame, session);
    Measure("next", ColdNextFrame, session);
    Measure("after", ColdAfterFrame, session);
    park.Play(7);
    for (int i = 0; i < 3; ++i) Measure("10 frames on", ColdLater10Frame, session);
    park.Play(107);
    for (int i = 0; i < 3; ++i) Measure("120 frames on", ColdLater120Frame, session);
    return 0;
}
