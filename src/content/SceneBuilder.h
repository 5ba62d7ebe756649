#pragma once
// Builds the boot and game scenes from validated content and registers them with the world by name.
#include "content/GameContent.h"
#include "platform/core/World.h"

namespace content {

inline constexpr const char* BootSceneName = "Boot";

/// Registers the boot scene ("Boot") and the game scene (content.app.gameEntrySceneName). The world keeps
/// its own copy of the content.
void RegisterScenes(platform::World& world, const GameContent& content);

void BuildBootScene(platform::World& world, const GameContent& content);
void BuildGameScene(platform::World& world, const GameContent& content);

}  // namespace content
