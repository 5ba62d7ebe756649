#pragma once
// Runs a game session: in the window when there is one, else headless as fast as the machine allows.
#include "app/GameSession.h"
#include "app/Options.h"

namespace app {

/// Plays the session until --seconds of game time have passed (or forever, until a signal, in the
/// window), then saves and prints the summary line when headless. Returns the exit code.
int RunGame(GameSession& session, const Options& options);

/// The headless loop: each frame's real delta is one frame at the target frame rate, so a run with the
/// same seed, save and input is the same frame for frame.
int RunHeadless(GameSession& session, double seconds, bool printHud = false);

}  // namespace app
