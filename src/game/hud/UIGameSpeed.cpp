/*
 * Drives the global time scale in two ways: a tap builds a real-time sequence of ramp, hold and
 * return, while the reward flag makes OnFrame write the boost value each frame. Both go through
 * SetScale, which keeps the range. The reward kills a running sequence, so the two do not compete.
 */
#include "game/hud/UIGameSpeed.h"

#include <algorithm>
#include <cmath>

#include "game/core/GameManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/services/HapticImpact.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/UIText.h"

namespace game {

void UIGameSpeed::OnDestroy() {
    _sequence.Kill();
    platform::ClearInstance(Instance, this);
}

bool UIGameSpeed::HintShown() const {
    const platform::UIText* hint = _TapToSpeedText.Get();
    return hint && hint->Object().ActiveSelf();
}

void UIGameSpeed::SetHint(bool shown) {
    if (platform::UIText* hint = _TapToSpeedText.Get())
        hint->Object().SetActive(shown);
}

void UIGameSpeed::SetScale(float scale) {
    // Between standstill and the boost: a step never leaves that range, whatever scale it started from.
    const float top = std::max(1.0f, _maxGameSpeed);
    // NaN would pass through clamp unchanged, so it is replaced first.
    if (!std::isfinite(scale))
        scale = 1.0f;
    // With a boost of 3, a scale of 3.2 becomes 3 and -0.1 becomes 0.
    GetWorld().GetTime().SetTimeScale(std::clamp(scale, 0.0f, top));
}

platform::Tween UIGameSpeed::Step(float to, float seconds) {
    platform::World& world = GetWorld();
    return world.GetSystem<platform::TweenSystem>().FloatTo([&world] { return world.GetTime().TimeScale(); },
                                                            [this](float v) { SetScale(v); }, to,
                                                            std::max(0.0f, seconds), this);
}

void UIGameSpeed::SetMaxSpeed() {
    if (GameManager::Instance)
        GameManager::Instance->PlayHaptic(platform::HapticImpact::Light);
    // During the reward a tap gives only the haptic.
    if (isRewardSpeed)
        return;
    SetHint(false);
    _timer = 0.0f;
    _sequence.Kill();  // without completing: its callback must not clear the flag of the new boost

    _sequence = GetWorld().GetSystem<platform::TweenSystem>().CreateSequence();
    _sequence.SetRealTime().SetLink(*this);
    if (!_isMaxSpeed) {
        _isMaxSpeed = true;
        _sequence.Append(Step(_maxGameSpeed, _timeSetMaxGameSpeed));
    } else {
        SetScale(_maxGameSpeed);
    }
    // A step to the value already reached serves as the hold: with a boost of 3 and a hold of 5,
    // the scale stays at 3 for 5 s.
    _sequence.Append(Step(_maxGameSpeed, _timeWhileSaveMaxGameSpeed));
    _sequence.Append(Step(1.0f, _timeSetMaxGameSpeed));
    _sequence.OnComplete([this] { _isMaxSpeed = false; });
}

void UIGameSpeed::OnFrame() {
    if (isRewardSpeed) {
        SetScale(_maxGameSpeed);
        return;
    }
    const float playTime = GameManager::Instance ? GameManager::Instance->MainTimer() : 0.0f;
    // Once the timer reaches the delay this block is skipped, so the hint is switched on once per
    // pause; the next tap resets the timer.
    if (playTime < _timeHowMuchCanShowTutor && _timer < _delayBetweenShowTutorText) {
        _timer += GetWorld().GetTime().DeltaTime();
        if (_timer >= _delayBetweenShowTutorText)
            SetHint(true);
    }
}

void UIGameSpeed::StartUseRewardBonus() {
    isRewardSpeed = true;
    _sequence.Kill();
    SetHint(false);
}

void UIGameSpeed::StopUseRewardBonus() {
    SetScale(1.0f);
    isRewardSpeed = false;
}

}  // namespace game
