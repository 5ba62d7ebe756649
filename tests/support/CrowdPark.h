#pragma once
// The default park with a crowd of saved guests, played through the same session the executable runs:
// the set-up the crowd benchmarks (bench/) and the long crowd runs (tests/app) share. A save of `guests`
// guests is written to a folder of its own under the system's temporary folder, the content is loaded,
// the session started on that save; StartGame steps through the loading screen into the park, and
// SpreadCrowd calls every guest still waiting off the bus at once, spread over the rides' entrances.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/GameSession.h"
#include "app/Options.h"
#include "content/ContentLoader.h"

namespace support {

/// The levels the saved guests have.
enum class GuestLevels {
    OneToThree,  ///< guest i has level 1 + i % 3
    AllOne,      ///< every guest has level 1
};

/// What the save holds before the session starts.
struct CrowdSave {
    /// Saved guests of the first level template (its _index is 0).
    int guests = 0;
    /// Open attractions: 10 is clamped to the last ride, so every ride is open.
    int openAttraction = 10;
    /// The attraction in view; none: the save does not say (the game's own default).
    std::optional<int> currentAttraction;
    GuestLevels levels = GuestLevels::OneToThree;
    /// Guest i wears hat i % 7; otherwise the save names no hats.
    bool hats = false;
};

/// Rides in the default park, read off an empty park the first time it is asked for.
int DefaultRideCount();

/// Changes the loaded content before the session starts (a ride moved for a layout, say).
using ContentEdit = std::function<void(content::GameContent&)>;

class CrowdPark {
public:
    static constexpr double Frame = 1.0 / 60.0;  ///< [Units: s of game time]

    /// Writes the save, loads the content of `contentDir` (edited by `edit`), and starts the session.
    /// Every park of the content holds at least the saved guests (more than the default park's 5,000
    /// for a bigger crowd). `name` tells the temporary folder apart. Throws std::runtime_error when the
    /// content does not load, naming the folder and the first mistake.
    CrowdPark(const std::string& name, const CrowdSave& save, const app::Options& options = {},
              const ContentEdit& edit = {},
              const std::filesystem::path& contentDir = content::DefaultContentDirectory());
    /// Ends the session, then removes the save's folder.
    ~CrowdPark();
    CrowdPark(const CrowdPark&) = delete;
    CrowdPark& operator=(const CrowdPark&) = delete;

    app::GameSession& Session() { return *_session; }
    const std::filesystem::path& SavePath() const { return _save; }

    /// Steps through the loading screen, then plays the game scene's first two frames (level copy, park,
    /// seats, walkable surface: the surface is built in the navigation step of the first frames).
    /// Returns the time of those two frames. [Units: ms]
    double StartGame();
    /// Calls every guest not yet out off the bus at once: guest n (in the spawner's order) starts near
    /// the entrance of ride n % rides, off to the side and in front of it by a fixed pattern, heading
    /// for that ride (all at the bus stop would put every guest in one cell of the ray grid). Returns
    /// how many were sent out.
    int SpreadCrowd();
    /// Plays `frames` frames of Frame seconds.
    void Play(int frames);

private:
    std::filesystem::path _dir;
    std::filesystem::path _save;
    std::unique_ptr<app::GameSession> _session;
};

}  // namespace support
