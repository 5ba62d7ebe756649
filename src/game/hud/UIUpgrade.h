#pragma once
// The one-line upgrade shop of the level screens: a fixed list of prices, one per step, the steps bought
// as "u/max", and a button pressable while the balance covers the next step.
//
// A purchase writes the balance straight to the store: no money-changed notification is raised, so the
// counter does not pulse and the upgrade buttons of the action phase are not re-evaluated. The balance
// and UpgradeElement are written in the same handler, so they reach the save in one frame's batch.
#include <vector>

#include "game/core/UIElement.h"

namespace platform {
class UIButton;
class UIText;
}  // namespace platform

namespace game {

class UIUpgrade : public UIElement {
    PARKLOOP_COMPONENT(UIUpgrade)
public:
    // Designer values.
    /// Price of each step. [Units: coins] [Limit: >= 0 each]
    std::vector<int> _listPrices;
    platform::Ref<platform::UIButton> _button;
    platform::Ref<platform::UIText> _textCurUpgrade;
    platform::Ref<platform::SceneObject> _objCanUpgrade;
    platform::Ref<platform::SceneObject> _btnGray;
    platform::Ref<platform::SceneObject> _objMax;
    platform::Ref<platform::UIText> _textPrice;

    void Show() override;
    void UpdateVisual();
    /// Click handler: buys the next step when the balance covers it.
    void Upgrade();

    /// The number of steps, set at creation from the price list.
    int MaxUpgrade() const { return _maxUpgrade; }
    /// The price of the step after `u` steps bought (the last price once all are bought). [Units: coins]
    int CurrentPrice(int u) const;

    void RemapRefs(const platform::RefRemap& r) override;

protected:
    void OnCreate() override { _maxUpgrade = static_cast<int>(_listPrices.size()); }

private:
    /// UpgradeElement as stored, kept within 0.._maxUpgrade (a value no purchase could have written).
    int Bought() const;

    int _maxUpgrade = 0;
};

}  // namespace game
