#pragma once
// The layer of money popups: when a rider pays, a copy of the popup template rises over the guest's
// place on the screen. Guests behind the camera get no popup (their screen position would be mirrored).
#include <cstdint>

#include "game/core/UIElement.h"

namespace game {

class MoneySpendCount;

class MoneySpend : public UIElement {
    PARKLOOP_COMPONENT(MoneySpend)
public:
    static inline MoneySpend* Instance = nullptr;

    // Designer values.
    /// The popup template; copies hang under this element's object.
    platform::Ref<MoneySpendCount> _moneySpendCount;

    /// Shows `price` at the screen position of the world point `point`. [Units: coins]
    void ShowMoney(platform::SceneObject& point, int price);

    /// Popups shown since this element was created (the run's summary reports it).
    std::uint64_t PopupsShown() const { return _popupsShown; }

    void RemapRefs(const platform::RefRemap& r) override;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    std::uint64_t _popupsShown = 0;
};

}  // namespace game
