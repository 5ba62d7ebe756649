#pragma once
// The buy control of the next attraction: its price in plain digits (150000, never 150K) and a button
// that is pressable exactly while the balance covers it.
#include "platform/core/Component.h"
#include "platform/core/Signal.h"

namespace platform {
class UIButton;
class UIText;
}  // namespace platform

namespace game {

class GameManager;

class UIBuyAttraction : public platform::Component {
    PARKLOOP_COMPONENT(UIBuyAttraction)
public:
    static inline UIBuyAttraction* Instance = nullptr;

    // Designer values.
    platform::Ref<platform::UIText> _priceText;
    platform::Ref<platform::UIButton> _button;
    /// The next attraction's name ("Open Attraction 2"); optional.
    platform::Ref<platform::UIText> _nameText;

    /// Takes the price of the next attraction from the design tables; once every attraction on offer is
    /// open the price and its label keep their last values and the button goes off.
    void UpdatePrice();
    /// The button is pressable exactly when the balance covers the price (and an attraction is left to buy).
    void UpdateInterectable();
    /// Click handler: pays the price and opens the next attraction.
    void BuyAttraction();

    /// The price last taken from the tables; 0 until the first UpdatePrice. [Units: coins]
    int Price() const { return _price; }

    void RemapRefs(const platform::RefRemap& r) override;

protected:
    void OnCreate() override;
    void OnEnable() override;
    /// The game manager may be woken after the HUD: the subscription is made here if OnEnable found none.
    void OnFirstFrame() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Subscribe();
    /// Whether the park still offers an attraction to buy.
    bool AnyLeftToBuy() const;

    int _price = 0;
    platform::Ref<GameManager> _subscribed;
    platform::Signal::Token _moneyToken = 0;
};

}  // namespace game
