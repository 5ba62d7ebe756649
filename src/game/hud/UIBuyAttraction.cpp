#include "game/hud/UIBuyAttraction.h"

#include <string>

#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/core/HudHooks.h"
#include "game/park/AmusementPark.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIText.h"

namespace game {

void UIBuyAttraction::OnCreate() {
    platform::RegisterInstance(Instance, this);
    Hud(GetWorld()).UpdatePrice.Set([this] { UpdatePrice(); });
}

void UIBuyAttraction::OnDestroy() {
    if (Instance == this)
        Hud(GetWorld()).UpdatePrice.Clear();
    platform::ClearInstance(Instance, this);
}

void UIBuyAttraction::OnEnable() {
    Subscribe();
}

void UIBuyAttraction::OnFirstFrame() {
    Subscribe();
}

void UIBuyAttraction::Subscribe() {
    if (_subscribed || !GameManager::Instance)
        return;
    _subscribed = platform::Ref<GameManager>(GameManager::Instance);
    _moneyToken = GameManager::Instance->OnUpdateMoney.Subscribe([this] { UpdateInterectable(); });
}

void UIBuyAttraction::OnDisable() {
    if (GameManager* gm = _subscribed.Get())
        gm->OnUpdateMoney.Unsubscribe(_moneyToken);
    _subscribed.Reset();
    _moneyToken = 0;
}

bool UIBuyAttraction::AnyLeftToBuy() const {
    const AmusementPark* park = AmusementPark::Instance;
    return park && park->OpenAttractionIndex() < park->MaxAttractionCount;
}

void UIBuyAttraction::UpdatePrice() {
    const AmusementPark* park = AmusementPark::Instance;
    if (!park)
        return;
    if (!AnyLeftToBuy()) {
        // The price and its label keep their last values; the button goes off, as a press would now take
        // the price and open nothing.
        UpdateInterectable();
        return;
    }
    // The record of the last attraction bought carries the price of the one after it.
    const int open = park->OpenAttractionIndex();
    const auto* info = GameData::Instance ? &GameData::Instance->AttractionsInfo : nullptr;
    if (info && open >= 0 && open < static_cast<int>(info->size()))
        _price = (*info)[static_cast<std::size_t>(open)].PriceNextAttraction;
    if (platform::UIText* name = _nameText.Get(); name && info && open + 1 < static_cast<int>(info->size()))
        name->SetText("Open " + (*info)[static_cast<std::size_t>(open + 1)].title);
    if (platform::UIText* text = _priceText.Get())
        text->SetText(std::to_string(_price));
    UpdateInterectable();
}

void UIBuyAttraction::UpdateInterectable() {
    platform::UIButton* button = _button.Get();
    if (!button || !GameManager::Instance)
        return;
    // With every attraction on offer open, a press would take the coins and open nothing.
    button->SetInteractable(AnyLeftToBuy() && GameManager::Instance->Coins() >= _price);
}

void UIBuyAttraction::BuyAttraction() {
    GameManager* gm = GameManager::Instance;
    AmusementPark* park = AmusementPark::Instance;
    if (!gm || !park || gm->Coins() < _price || !AnyLeftToBuy())
        return;
    gm->RemoveCoins(_price);
    park->BuyAttraction();
}

void UIBuyAttraction::RemapRefs(const platform::RefRemap& r) {
    r.Remap(_priceText);
    r.Remap(_button);
    r.Remap(_nameText);
}

}  // namespace game
