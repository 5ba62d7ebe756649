#pragma once
// The seam between the game logic and the HUD: the few HUD operations the park, the guests and the
// seats call, as slots the HUD fills when it is built. Until it is (headless tests, a scene without a
// HUD) a slot is empty and calling it does nothing, so the game logic never knows whether a HUD exists.
#include <functional>
#include <utility>

#include "platform/core/FrameSystem.h"
#include "platform/core/World.h"

namespace platform {
class SceneObject;
}

namespace game {

/// One HUD operation: filled by the HUD with Set, called by the game; an empty slot does nothing.
template <class... Args>
class HudHook {
public:
    void Set(std::function<void(Args...)> call) { _call = std::move(call); }
    void Clear() { _call = nullptr; }
    bool IsSet() const { return static_cast<bool>(_call); }
    void operator()(Args... args) const {
        if (_call)
            _call(args...);
    }

private:
    std::function<void(Args...)> _call;
};

/// The world's HUD slots (one set per world, so a fresh world in each test starts empty).
class HudHooks : public platform::FrameSystem {
public:
    static constexpr platform::FrameSlot Slot = platform::FrameSlot::None;
    explicit HudHooks(platform::World&) {}

    /// UIControlButtons.TryCanMerge: the merge button re-checks whether three guests can be merged.
    HudHook<> TryCanMerge;
    /// UIControlButtons.GetButtonByType(UBT_MERGECELL).UpdateButtonInteractable: the merge-seats button
    /// re-checks whether it can be pressed (a merge has ended).
    HudHook<> UpdateMergeCellsButton;
    /// UIControlButtons.UpdateButtons: every upgrade button re-evaluates price and pressability.
    HudHook<> UpdateButtons;
    /// MoneySpend.ShowMoney(point, amount): a pay-out popup rises at `point`. [Units: coins]
    HudHook<platform::SceneObject&, int> ShowMoney;
    /// UIChangeAttraction.TryActiveButtons: the switch arrows re-check which way the view can move.
    HudHook<> TryActiveButtons;
    /// UIBuyAttraction.UpdatePrice: the purchase button shows the price of the next attraction.
    HudHook<> UpdatePrice;
    /// UICoins.PlayAnimationScale: the coin counter pulses (every gain).
    HudHook<> PlayCoinsAnimation;
    /// UICoins.UpdateText: the coin counter shows the stored balance (every change).
    HudHook<> UpdateCoinsText;
};

inline HudHooks& Hud(platform::World& world) {
    return world.GetSystem<HudHooks>();
}

}  // namespace game
