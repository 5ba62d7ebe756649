/*
 * Hides the animated object whenever the element is shown; Play activates that object before it
 * starts the animation.
 */
#include "game/hud/UIFlyText.h"

#include "platform/anim/Animator.h"
#include "platform/core/SceneObject.h"

namespace game {

void UIFlyText::Show() {
    UIElement::Show();
    if (platform::Animator* animator = _animator.Get())
        animator->Object().SetActive(false);
}

void UIFlyText::Play() {
    platform::Animator* animator = _animator.Get();
    if (!animator)
        return;
    if (!animator->Object().ActiveInHierarchy())
        animator->Object().SetActive(true);
    // Start time 0 makes a repeated Play begin again.
    animator->Play("FlyText", 0, 0.0f);
}

}  // namespace game
