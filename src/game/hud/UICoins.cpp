/*
 * Copies the game manager's balance into the counter and plays its pulse, as two separate requests
 * that arrive through HUD slots filled at creation. The balance is read at the moment of the call,
 * so it has to be changed before the text is requested.
 */
#include "game/hud/UICoins.h"

#include "game/core/GameManager.h"
#include "game/core/HudHooks.h"
#include "platform/anim/Animator.h"
#include "platform/ui/UILayout.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UIText.h"

namespace game {

void UICoins::OnCreate() {
    platform::RegisterInstance(Instance, this);
    _animator = platform::Ref<platform::Animator>(GetComponent<platform::Animator>());
    HudHooks& hud = Hud(GetWorld());
    hud.PlayCoinsAnimation.Set([this] { PlayAnimationScale(); });
    hud.UpdateCoinsText.Set([this] { UpdateText(); });
}

void UICoins::OnDestroy() {
    // The slots hold lambdas that capture this object, so they are emptied before it goes away.
    if (Instance == this) {
        HudHooks& hud = Hud(GetWorld());
        hud.PlayCoinsAnimation.Clear();
        hud.UpdateCoinsText.Clear();
    }
    platform::ClearInstance(Instance, this);
}

void UICoins::Show() {
    UIElement::Show();
    // The number is written on entry too, whether or not a hook call came before.
    UpdateText();
}

void UICoins::UpdateText() {
    if (!GameManager::Instance)
        return;
    if (platform::UIText* text = _textCoinsCnt.Get())
        text->SetText(CoinsText(GameManager::Instance->Coins()));
    // The number may have grown or shrunk a digit: the icon moves with it now, not at the next rebuild.
    if (platform::UIRect* group = _coins.Get())
        platform::UILayout::RebuildNow(*group);
}

void UICoins::PlayAnimationScale() {
    if (platform::Animator* animator = _animator.Get())
        animator->Play("ScaleCoins");
}

void UICoins::AddCoins() {
    PlayAnimationScale();
    UpdateText();
}

void UICoins::RemapRefs(const platform::RefRemap& r) {
    r.Remap(_textCoinsCnt);
    r.Remap(_coins);
    r.Remap(_animator);
}

}  // namespace game
