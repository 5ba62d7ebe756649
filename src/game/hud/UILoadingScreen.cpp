/*
 * Starts the logo animation from time 0 on the component's first frame.
 */
#include "game/hud/UILoadingScreen.h"

#include "platform/anim/Animator.h"

namespace game {

void UILoadingScreen::OnFirstFrame() {
    if (platform::Animator* animator = _logoAnimator.Get())
        animator->Play("ShowLogo", 0, 0.0f);
}

}  // namespace game
