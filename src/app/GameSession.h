#pragma once
// One run of the game: the world with its save, content and scenes, stepped frame by frame by the
// headless loop or the window, and the numbers its summary line reports.
#include <memory>
#include <optional>
#include <string>

#include "app/InputScript.h"
#include "app/Options.h"
#include "content/GameContent.h"
#include "platform/core/World.h"

namespace app {

class GameSession {
public:
    /// Opens the save (moving a damaged one aside), seeds the random numbers, registers the boot and
    /// game scenes and loads the boot scene.
    GameSession(const Options& options, content::GameContent content, std::optional<InputScript> script,
                std::filesystem::path savePath);
    ~GameSession();

    /// Delivers due scripted input, then steps the world by `realDelta` seconds; times the step.
    void Frame(double realDelta);

    platform::World& World() { return *_world; }
    double GameSeconds() const { return _world->GetTime().GameTime(); }
    int TargetFrameRate();
    std::uint64_t Frames() const { return _frames; }

    /// The run is over (its seconds are up, the window closed, Ctrl+C): a merge show still before its
    /// result reaches it now, so the game ends as the save has held it since the press.
    void EndRun();

    /// The summary line: key=value pairs that scripts can read.
    std::string Summary();

private:
    std::unique_ptr<platform::World> _world;
    content::GameContent _content;
    std::optional<InputScript> _script;
    std::filesystem::path _savePath;
    std::uint64_t _frames = 0;
    double _stepMsTotal = 0.0;
    double _stepMsMax = 0.0;
};

}  // namespace app
