/*
 * Caches its own object's Animator at creation and replays the state from its start on each press;
 * without an Animator a press does nothing.
 */
#include "game/hud/UIButtonSkin.h"

#include "platform/anim/Animator.h"

namespace game {

void UIButtonSkin::OnCreate() {
    m_animator = platform::Ref<platform::Animator>(GetComponent<platform::Animator>());
}

void UIButtonSkin::OnBtnClick() {
    if (platform::Animator* animator = m_animator.Get())
        animator->Play("SkinBtnShow", 0, 0.0f);
}

}  // namespace game
