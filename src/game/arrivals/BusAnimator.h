#pragma once
// The bus's animator glue: plays its states by name and reports the ends of "Start" and "Finish"
// (the animation events EndStart and EndFinish) to the bus.
#include <string_view>

#include "platform/core/Component.h"

namespace platform {
class Animator;
}

namespace game {

class Bus;

class BusAnimator : public platform::Component {
    PARKLOOP_COMPONENT(BusAnimator)
public:
    static constexpr const char* StartState = "Start";
    static constexpr const char* FinishState = "Finish";
    static constexpr const char* EndStartEvent = "EndStart";
    static constexpr const char* EndFinishEvent = "EndFinish";

    // Designer values.
    platform::Ref<Bus> _bus;
    platform::Ref<platform::Animator> _animator;

    /// Plays state `name` on layer 0 from its beginning.
    void PlayAnimation(std::string_view name);
    void EndStart();
    void EndFinish();

    void RemapRefs(const platform::RefRemap& r) override;

protected:
    void OnCreate() override;

private:
    /// Registers the end events with the animator once per animator (a copy registers with its own).
    void BindAnimator();

    /// The animator the end events are registered with; not remapped, so a copy registers afresh.
    platform::Ref<platform::Animator> _boundAnimator;
};

}  // namespace game
