/*
 * Activates the element, then starts its panel animation from the beginning.
 */
#include "game/hud/UILoseScreen.h"

#include "platform/anim/Animator.h"

namespace game {

void UILoseScreen::Show() {
    UIElement::Show();
    if (platform::Animator* animator = _animator.Get())
        animator->Play("ShowPanel", 0, 0.0f);
}

}  // namespace game
