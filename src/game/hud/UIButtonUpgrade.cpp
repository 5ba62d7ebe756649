#include "game/hud/UIButtonUpgrade.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/hud/MergeQuery.h"
#include "game/hud/TutorialInfo.h"
#include "game/hud/UIControlButtons.h"
#include "game/park/AmusementPark.h"
#include "game/park/Attraction.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"

namespace game {

using Type = UpgradeButtonType;

// --- the money-changed notification ---
void UIButtonUpgrade::OnEnable() {
    Subscribe();
}

void UIButtonUpgrade::OnFirstFrame() {
    // A button woken in the same pass as the game manager may have been enabled before the manager
    // registered itself.
    Subscribe();
}

void UIButtonUpgrade::OnDisable() {
    Unsubscribe();
}

void UIButtonUpgrade::Subscribe() {
    GameManager* manager = GameManager::Instance;
    if (!manager || _subscription.to == manager)
        return;
    Unsubscribe();
    _subscription.to = platform::Ref<GameManager>(manager);
    _subscription.token = manager->OnUpdateMoney.Subscribe([this] { OnMoneyChanged(); });
}

void UIButtonUpgrade::OnMoneyChanged() {
    // Every pay-out changes the balance, several times a frame in a busy park, and the merge-guests
    // button's evaluation walks the whole guest list: it joins the panel's one check at the end of the
    // frame, so what a player or a script sees between frames is the same.
    UIControlButtons* panel = UIControlButtons::Instance;
    if (_buttonType == Type::UBT_MERGEMAN && panel && panel->GetButtonByType(Type::UBT_MERGEMAN) == this)
        panel->TryCanMerge();
    else
        UpdateButtonInteractable();
}

void UIButtonUpgrade::Unsubscribe() {
    if (GameManager* manager = _subscription.to.Get())
        manager->OnUpdateMoney.Unsubscribe(_subscription.token);
    _subscription.to.Reset();
    _subscription.token = 0;
}

// --- price ---
int UIButtonUpgrade::PriceAt(float startValue, float startValueOffset, int level) {
    const float price = startValue * std::pow(startValueOffset, static_cast<float>(level - 1));
    // Converting a float outside the int range is undefined; a curve that far up is simply unaffordable.
    if (!(price < 2147483648.0f))  // also NaN
        return std::numeric_limits<int>::max();
    if (price <= -2147483648.0f)
        return std::numeric_limits<int>::min();
    return static_cast<int>(price);
}

void UIButtonUpgrade::UpdatePrice(bool updateInterectable) {
    UIControlButtons* panel = UIControlButtons::Instance;
    const int level = panel ? panel->GetLevelByType(_buttonType) : 1;
    UpgradeInfo info;
    if (GameData::Instance)
        info =
            GameData::Instance->GetButtonUpgradeInfo(_buttonType, UIControlButtons::CurrentAttractionIndex());
    int price = PriceAt(info.startValue, info.startValueOffset, level);
    if (panel && panel->IsTestPriceZero())
        price = 0;
    _price = price;
    if (platform::UIText* text = _priceText.Get())
        text->SetText(ReductionText(price));
    if (updateInterectable)
        UpdateButtonInteractable();
}

std::string UIButtonUpgrade::ReductionText(int count) {
    if (count < 10000)
        return std::to_string(count);
    return std::to_string(count / 1000) + "K";
}

// --- pressability ---
void UIButtonUpgrade::UpdateButtonInteractable() {
    platform::UIButton* button = _button.Get();
    auto setInteractable = [button](bool on) {
        if (button)
            button->SetInteractable(on);
    };
    UIControlButtons* panel = UIControlButtons::Instance;
    TutorialInfo* tutorial = TutorialInfo::Instance;

    // 1. Level cap.
    if (_useMaxLevel && panel && panel->GetLevelByType(_buttonType) >= _maxLevel) {
        setInteractable(false);
        if (platform::UIText* text = _priceText.Get())
            text->SetText("MAX");
        return;
    }
    // 2. Not affordable. The merge tests still run, only to refresh the controller's chosen three.
    const int coins = GameManager::Instance ? GameManager::Instance->Coins() : 0;
    if (coins < _price) {
        if (_buttonType == Type::UBT_MERGEMAN)
            MergeQuery::TryCanMergeMan();
        else if (_buttonType == Type::UBT_MERGECELL)
            MergeQuery::TryCanMergeCell();
        setInteractable(false);
        if (tutorial)
            tutorial->DeactivateTutor(_buttonType);
        return;
    }
    // 3. Affordable but blocked.
    bool blocked = false;
    switch (_buttonType) {
        case Type::UBT_MAN:
            break;
        case Type::UBT_MERGEMAN:
            blocked = !MergeQuery::TryCanMergeMan();
            break;
        case Type::UBT_CELL: {
            Attraction* attraction =
                AmusementPark::Instance ? AmusementPark::Instance->GetCurrentAttraction() : nullptr;
            blocked = !attraction || attraction->IsFull();
            break;
        }
        case Type::UBT_MERGECELL:
            blocked = !MergeQuery::TryCanMergeCell();
            break;
    }
    if (blocked) {
        setInteractable(false);
        return;
    }
    // 4. Pressable.
    setInteractable(true);
    if (tutorial)
        tutorial->ActivateTutor(_buttonType);
}

void UIButtonUpgrade::BuyUpgrade() {
    GameManager* manager = GameManager::Instance;
    if (manager && manager->Coins() >= _price)
        manager->RemoveCoins(_price);
}

void UIButtonUpgrade::UpdateVisual() {
    if (_spriteIconList.empty())
        return;
    const std::size_t index = std::min(static_cast<std::size_t>(UIControlButtons::CurrentAttractionIndex()),
                                       _spriteIconList.size() - 1);
    if (platform::UIImage* icon = _buttonIcon.Get())
        icon->SetSprite(_spriteIconList[index]);
}

void UIButtonUpgrade::RemapRefs(const platform::RefRemap& r) {
    r.Remap(_priceText);
    r.Remap(_button);
    r.Remap(_buttonIcon);
}

}  // namespace game
