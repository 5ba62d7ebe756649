/*
 * Sells upgrade steps one at a time, with the count kept in the GameManager rather than here.
 * Bought clamps that count, CurrentPrice looks up the price of the next step, and UpdateVisual
 * builds the whole display from the two. Upgrade repeats the checks itself, pays, stores the new
 * count and refreshes. OnCreate has to run first, as it sets the limit that they all use.
 */
#include "game/hud/UIUpgrade.h"

#include <algorithm>
#include <string>

#include "game/core/GameManager.h"
#include "game/hud/UICoins.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIText.h"

namespace game {

namespace {
void SetActive(const platform::Ref<platform::SceneObject>& ref, bool active) {
    if (platform::SceneObject* o = ref.Get())
        o->SetActive(active);
}
}  // namespace

int UIUpgrade::Bought() const {
    const int u = GameManager::Instance ? GameManager::Instance->UpgradeElement() : 0;
    return std::clamp(u, 0, _maxUpgrade);
}

int UIUpgrade::CurrentPrice(int u) const {
    // Also keeps the clamp below valid: with no prices its upper bound would be -1, under its
    // lower bound of 0.
    if (_listPrices.empty())
        return 0;
    return _listPrices[static_cast<std::size_t>(std::clamp(u, 0, _maxUpgrade - 1))];
}

void UIUpgrade::Show() {
    UpdateVisual();
    UIElement::Show();
}

void UIUpgrade::UpdateVisual() {
    const int u = Bought();
    if (platform::UIText* text = _textCurUpgrade.Get())
        text->SetText(std::to_string(u) + "/" + std::to_string(_maxUpgrade));
    platform::UIButton* button = _button.Get();
    // An empty price list lands here too, since 0 bought equals a maximum of 0.
    if (u == _maxUpgrade) {
        SetActive(_objMax, true);
        SetActive(_objCanUpgrade, false);
        if (button)
            button->SetInteractable(false);
        return;
    }
    const int price = CurrentPrice(u);
    if (platform::UIText* text = _textPrice.Get())
        text->SetText(std::to_string(price));
    const bool affordable = GameManager::Instance && GameManager::Instance->Coins() >= price;
    SetActive(_btnGray, !affordable);
    SetActive(_objCanUpgrade, affordable);
    if (button)
        button->SetInteractable(affordable);
}

void UIUpgrade::Upgrade() {
    GameManager* gm = GameManager::Instance;
    const int u = Bought();
    if (!gm || u >= _maxUpgrade)
        return;
    const int price = CurrentPrice(u);
    if (gm->Coins() < price)
        return;
    gm->SetCoins(gm->Coins() - price);
    if (UICoins::Instance)
        UICoins::Instance->UpdateText();
    // Stored before the refresh, because UpdateVisual reads the count again through Bought.
    gm->SetUpgradeElement(u + 1);
    UpdateVisual();
}

void UIUpgrade::RemapRefs(const platform::RefRemap& r) {
    r.Remap(_button);
    r.Remap(_textCurUpgrade);
    r.Remap(_objCanUpgrade);
    r.Remap(_btnGray);
    r.Remap(_objMax);
    r.Remap(_textPrice);
}

}  // namespace game
