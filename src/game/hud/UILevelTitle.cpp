/*
 * Writes the title before activating the element; without a game manager the number falls back to
 * 1.
 */
#include "game/hud/UILevelTitle.h"

#include "game/core/GameManager.h"
#include "platform/ui/UIText.h"

namespace game {

void UILevelTitle::Show() {
    const long long level = GameManager::Instance ? GameManager::Instance->LevelNum() : 0;
    if (platform::UIText* text = titleText.Get())
        text->SetText(prefix + " " + std::to_string(level + 1));
    UIElement::Show();
}

}  // namespace game
