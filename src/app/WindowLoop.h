#pragma once
// The windowed loop: the same World::Step as headless, paced at the target frame rate, drawn by the
// window after every step.
#include <string>

#include "app/GameSession.h"
#include "app/Options.h"

namespace app {

/// True when this build has a window.
bool HasWindow();

/// Plays in a window until it is closed, a stop signal arrives or --seconds of game time have passed,
/// then writes --screenshot if asked. Returns the exit code, or -1 when no window could be opened
/// (`error` says why), so the caller can fall back to headless.
int RunWindowed(GameSession& session, const Options& options, std::string& error);

}  // namespace app
