#pragma once
// The win screen: the panel shows, and after a moment a shower of 10 to 14 coins drifts to the screen's
// centre and then flies into the coin counter; the collect button appears only when the last coin has
// arrived, and the counter then shows the level's reward.
#include <vector>

#include <glm/vec2.hpp>

#include "game/core/UIElement.h"
#include "game/hud/FlyCoin.h"
#include "platform/core/Routine.h"

namespace platform {
class Animator;
}

namespace game {

class UIWinScreen : public UIElement {
    PARKLOOP_COMPONENT(UIWinScreen)
public:
    static inline UIWinScreen* Instance = nullptr;
    /// Wait between the panel and the coins. [Units: s of game time]
    static constexpr float CoinsDelay = 1.25f;
    /// Share of its speed a coin flies with on its way to the waypoint.
    static constexpr float SlowShare = 0.35f;

    // Designer values.
    platform::Ref<platform::Animator> _animator;
    /// The collect button; it carries its own animator.
    platform::Ref<platform::SceneObject> _btnCollect;
    /// Where the coins are created.
    platform::Ref<platform::SceneObject> _canvas;
    /// The template of one coin.
    platform::Ref<platform::SceneObject> _coin;
    /// Its world position is the coins' final target (the counter).
    platform::Ref<platform::SceneObject> _needPos;
    /// x the lowest, y the highest coin speed. [Units: screen px per s]
    glm::vec2 _coinsSpeeds{0.0f};

    void Show() override;

    bool IsCoinsFly() const { return _isCoinsFly; }
    const std::vector<FlyCoin>& Coins() const { return _listCoins; }

    void RemapRefs(const platform::RefRemap& r) override;

protected:
    void OnCreate() override;
    void OnPhysicsTick() override;
    void OnDestroy() override;

private:
    platform::Routine SpawnCoins();
    void ClearCoins();

    std::vector<FlyCoin> _listCoins;
    bool _isCoinsFly = false;
};

}  // namespace game
