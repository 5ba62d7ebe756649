#pragma once
// Builds the HUD widgets of the content on the platform's widget model, binding button handlers by name.
#include <map>
#include <string>

#include "content/GameContent.h"
#include "game/core/UIElement.h"
#include "platform/core/World.h"

namespace content {

/// Builds the widget tree of `hud` under `parent`; every widget with an element class goes into
/// `elements` by name.
void BuildHud(platform::World& world, platform::SceneObject& parent, const HudDesign& hud,
              std::map<std::string, platform::Ref<game::UIElement>>& elements);

/// The loading screen of the boot scene.
void BuildLoadingScreen(platform::World& world, const HudDesign& hud);

/// True for the handler names a button may bind ("UIManager.AddCoins", "UIManager.OnTestWinLoseClick(true)").
bool IsKnownClickHandler(const std::string& name);

}  // namespace content
