#pragma once
// One upgrade button: its price from its stored level and its price curve, the price label ("MAX" at
// its level cap), its icon for the attraction in view, and whether it can be pressed now. While it is
// enabled every change of the balance re-evaluates it.
#include <string>
#include <vector>

#include "game/core/UpgradeButtonType.h"
#include "platform/core/Component.h"
#include "platform/core/Signal.h"

namespace platform {
class UIButton;
class UIImage;
class UIText;
}  // namespace platform

namespace game {

class GameManager;

class UIButtonUpgrade : public platform::Component {
    PARKLOOP_COMPONENT(UIButtonUpgrade)
public:
    // Designer values.
    UpgradeButtonType _buttonType = UpgradeButtonType::UBT_MAN;
    /// Optional level cap: levels start at 1, so a cap of m allows m - 1 purchases.
    bool _useMaxLevel = false;
    int _maxLevel = 0;
    platform::Ref<platform::UIText> _priceText;
    platform::Ref<platform::UIButton> _button;
    platform::Ref<platform::UIImage> _buttonIcon;
    /// One sprite per attraction index; attractions past the end show the last one.
    std::vector<std::string> _spriteIconList;

    UpgradeButtonType ButtonType() const { return _buttonType; }
    platform::UIButton* Button() const { return _button.Get(); }
    /// The price last computed by UpdatePrice (0 before the first). [Units: coins]
    int Price() const { return _price; }

    /// Recomputes the price from the level and the curve, writes the label, and re-evaluates the button
    /// when asked to.
    void UpdatePrice(bool updateInterectable);
    /// Plain digits below 10000, else "{0}K" with the count in whole thousands.
    static std::string ReductionText(int count);
    /// Whether the button can be pressed now; shows or hides the tutorial arrow of its type.
    void UpdateButtonInteractable();
    /// Takes the price from the balance when the balance covers it.
    void BuyUpgrade();
    /// The icon for the attraction in view.
    void UpdateVisual();

    /// startValue x startValueOffset^(level - 1) in single precision, truncated toward zero; past the
    /// int range the price stops at the int maximum, so the button is simply unaffordable.
    static int PriceAt(float startValue, float startValueOffset, int level);

    void RemapRefs(const platform::RefRemap& r) override;

protected:
    void OnEnable() override;
    void OnFirstFrame() override;
    void OnDisable() override;

private:
    void Subscribe();
    void Unsubscribe();
    /// The money-changed notification's call.
    void OnMoneyChanged();

    /// The game manager whose money-changed notification this button is subscribed to, and the token. A
    /// copy of the button starts unsubscribed.
    struct Subscription {
        platform::Ref<GameManager> to;
        platform::Signal::Token token = 0;
        Subscription() = default;
        Subscription(const Subscription&) {}
        Subscription& operator=(const Subscription&) { return *this; }
    };

    int _price = 0;
    Subscription _subscription;
};

}  // namespace game
