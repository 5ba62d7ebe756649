/*
 * Runs the coin shower of the win panel in two stages joined by _isCoinsFly. Show hides the
 * collect button and starts SpawnCoins, which waits, fills _listCoins and raises the flag. From
 * then on OnPhysicsTick moves the coins, first to a waypoint while _goToCustomPos is set and then
 * to _needPos, removing each on arrival. The tick that finds the list empty lowers the flag,
 * brings up the button and refreshes the counter.
 */
#include "game/hud/UIWinScreen.h"

#include <glm/geometric.hpp>

#include "game/hud/UICoins.h"
#include "platform/anim/Animator.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/services/Random.h"
#include "platform/ui/UISystem.h"

namespace game {

void UIWinScreen::OnCreate() {
    platform::RegisterInstance(Instance, this);
    _isCoinsFly = false;
}

void UIWinScreen::OnDestroy() {
    platform::ClearInstance(Instance, this);
}

void UIWinScreen::Show() {
    UIElement::Show();
    if (platform::Animator* animator = _animator.Get())
        animator->Play("ShowPanel", 0, 0.0f);
    if (platform::SceneObject* collect = _btnCollect.Get())
        collect->SetActive(false);
    StartRoutine(SpawnCoins());
}

void UIWinScreen::ClearCoins() {
    for (FlyCoin& c : _listCoins) {
        if (platform::SceneObject* coin = c._coin.Get())
            GetWorld().Destroy(*coin);
    }
    _listCoins.clear();
}

platform::Routine UIWinScreen::SpawnCoins() {
    co_await platform::WaitForSeconds(CoinsDelay);
    platform::World& world = GetWorld();
    // A shower still in the air from an earlier Show gives way to the new one.
    ClearCoins();
    platform::SceneObject* original = _coin.Get();
    platform::SceneObject* canvas = _canvas.Get();
    if (original && canvas) {
        auto& random = world.GetSystem<platform::Random>();
        const glm::vec2 screen = world.GetSystem<platform::UISystem>().ScreenSize();
        // The upper bound is exclusive, so n is 10 to 14.
        const int n = random.Range(10, 15);
        for (int i = 0; i < n; ++i) {
            platform::SceneObject& coin = world.Instantiate(*original, canvas);
            coin.SetActive(true);
            const int a = random.Range(-100, 100);
            const int b = random.Range(-100, 100);
            // Both bounds need to be above 0: a coin with speed 0 never passes the arrival test,
            // and the collect button would stay hidden.
            const float speed = random.Range(_coinsSpeeds.x, _coinsSpeeds.y);
            const glm::vec3 waypoint(screen.x * 0.5f + static_cast<float>(a),
                                     screen.y * 0.5f + static_cast<float>(b), 0.0f);
            _listCoins.emplace_back(coin, speed, waypoint);
        }
    }
    // Raised even when no coin could be made: the next tick then finds an empty list and still
    // shows the collect button.
    _isCoinsFly = true;
}

void UIWinScreen::OnPhysicsTick() {
    if (!_isCoinsFly)
        return;
    const platform::SceneObject* target = _needPos.Get();
    const glm::vec3 end = target ? target->GetTransform().Position() : glm::vec3(0.0f);
    const float tick = static_cast<float>(platform::Time::FixedDelta);
    // The index advances only past a coin that stays, because erasing moves the next coin into
    // slot i.
    for (std::size_t i = 0; i < _listCoins.size();) {
        FlyCoin& c = _listCoins[i];
        platform::SceneObject* coin = c._coin.Get();
        if (!coin) {  // destroyed by someone else: it has nowhere to arrive
            _listCoins.erase(_listCoins.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        const glm::vec3 to = c._goToCustomPos ? c._customPos : end;
        // At speed 1000 and a tick of 0.02 s, a coin covers 7 px a tick towards its waypoint and
        // 20 px after it.
        const float s = c._goToCustomPos ? c._speed * SlowShare : c._speed;
        const float step = s * tick;
        platform::Transform& t = coin->GetTransform();
        const glm::vec3 d = to - t.Position();
        const float dist = glm::length(d);
        // Closer than one step counts as arrived, so a coin can't overshoot and swing back and
        // forth. At the waypoint it only changes target and moves on in the next tick.
        if (dist < step) {
            if (c._goToCustomPos) {
                c._goToCustomPos = false;
            } else {
                GetWorld().Destroy(*coin);
                _listCoins.erase(_listCoins.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
        } else {
            // The direction is zero at a tiny distance, which avoids dividing by zero.
            t.SetPosition(t.Position() + (dist > 0.00001f ? d / dist : glm::vec3(0.0f)) * step);
        }
        ++i;
    }
    // Lowering the flag makes this block run once per shower.
    if (_listCoins.empty()) {
        _isCoinsFly = false;
        if (platform::SceneObject* collect = _btnCollect.Get()) {
            collect->SetActive(true);
            if (auto* animator = collect->GetComponent<platform::Animator>())
                animator->Play("ShowPanel", 0, 0.0f);
        }
        if (UICoins::Instance)
            UICoins::Instance->UpdateText();
    }
}

void UIWinScreen::RemapRefs(const platform::RefRemap& r) {
    r.Remap(_animator);
    r.Remap(_btnCollect);
    r.Remap(_canvas);
    r.Remap(_coin);
    r.Remap(_needPos);
}

}  // namespace game
