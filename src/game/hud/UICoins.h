#pragma once
// The coin counter: the stored balance in plain digits next to the coin icon, pulsing on every gain.
// GameManager calls it through the HUD hooks on each change; it never polls the balance.
#include <string>

#include "game/core/UIElement.h"

namespace platform {
class Animator;
class UIRect;
class UIText;
}  // namespace platform

namespace game {

class UICoins : public UIElement {
    PARKLOOP_COMPONENT(UICoins)
public:
    static inline UICoins* Instance = nullptr;

    // Designer values.
    /// The balance.
    platform::Ref<platform::UIText> _textCoinsCnt;
    /// The counter group (icon and number), laid out again after every text change.
    platform::Ref<platform::UIRect> _coins;

    void Show() override;
    /// Writes the balance as plain decimal digits (1234567, no grouping, no shortening).
    void UpdateText();
    /// Plays the pulse "ScaleCoins" with the animator's own defaults (no layer, no start time).
    void PlayAnimationScale();
    /// Pulse, then the number; for a control.
    void AddCoins();

    /// The counter's text for a balance.
    static std::string CoinsText(int coins) { return std::to_string(coins); }

    void RemapRefs(const platform::RefRemap& r) override;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    /// The animator on the counter's own object, looked up at creation.
    platform::Ref<platform::Animator> _animator;
};

}  // namespace game
