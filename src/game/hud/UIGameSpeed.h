#pragma once
// The speed boost: a tap ramps the global time scale up to the boost value, holds it and ramps it back
// to 1; a tap during a boost jumps straight to full speed and holds again. The rewarded bonus pins the
// boost until it is stopped. A new, idle player is shown "Tap to speed up!" after a pause without taps.
//
// The sequence counts real time: its ramps and hold last as long as they say whatever the speed, and a
// tap while the game stands at time scale 0 still ramps it up. The scale stays within 0 and the boost
// value in every sequence.
#include "game/core/UIElement.h"
#include "platform/tween/Sequence.h"

namespace platform {
class UIText;
}

namespace game {

class UIGameSpeed : public UIElement {
    PARKLOOP_COMPONENT(UIGameSpeed)
public:
    static inline UIGameSpeed* Instance = nullptr;

    // Designer values.
    /// The hint; shown and hidden through its object's active flag.
    platform::Ref<platform::UIText> _TapToSpeedText;
    /// Length of the ramp up and of the ramp down. [Units: s of real time] [Limit: >= 0]
    float _timeSetMaxGameSpeed = 0.0f;
    /// The boost time scale. [Limit: >= 1]
    float _maxGameSpeed = 0.0f;
    /// Length of the hold at boost speed. [Units: s of real time] [Limit: >= 0]
    float _timeWhileSaveMaxGameSpeed = 0.0f;
    /// Pause without taps after which the hint shows. [Units: s of game time] [Limit: >= 0]
    float _delayBetweenShowTutorText = 0.0f;
    /// The hint is offered only while the play-time clock is below this. [Units: s of play time]
    float _timeHowMuchCanShowTutor = 0.0f;
    /// The rewarded bonus is active.
    bool isRewardSpeed = false;

    /// Click handler of the tap area.
    void SetMaxSpeed();
    void StartUseRewardBonus();
    void StopUseRewardBonus();

    /// A boost sequence runs (from the tap until it completes, or until the reward killed it).
    bool IsMaxSpeed() const { return _isMaxSpeed; }
    /// Time since the last tap, counted up to the hint's delay. [Units: s of game time]
    float Timer() const { return _timer; }
    bool HintShown() const;

    void RemapRefs(const platform::RefRemap& r) override { r.Remap(_TapToSpeedText); }

protected:
    void OnCreate() override { platform::RegisterInstance(Instance, this); }
    void OnFrame() override;
    void OnDestroy() override;

private:
    void SetHint(bool shown);
    /// A step of the sequence: the time scale from where it stands to `to` over `seconds`.
    platform::Tween Step(float to, float seconds);
    void SetScale(float scale);

    bool _isMaxSpeed = false;
    float _timer = 0.0f;
    platform::Sequence _sequence;
};

}  // namespace game
