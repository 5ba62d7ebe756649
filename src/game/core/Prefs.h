#pragma once
// The game's access to the preferences store, and the rule for stored flags.
#include <string_view>

#include "platform/core/World.h"
#include "platform/store/PrefsSystem.h"

namespace game {

inline platform::PrefsStore& Prefs(platform::World& world) {
    return world.GetSystem<platform::PrefsSystem>().Store();
}

/// A stored flag reads true only when the stored int is exactly 1.
inline bool ReadFlag(platform::PrefsStore& store, std::string_view key, bool missing) {
    return store.GetInt(key, missing ? 1 : 0) == 1;
}
inline void WriteFlag(platform::PrefsStore& store, std::string_view key, bool value) {
    store.SetInt(key, value ? 1 : 0);
}

}  // namespace game
