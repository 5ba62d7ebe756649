#pragma once
// One money popup: the amount a guest just paid ("250$", "12K$"), played once and gone 3 seconds later.
#include <string>

#include "platform/core/Component.h"

namespace platform {
class Animator;
class UIText;
}  // namespace platform

namespace game {

class MoneySpendCount : public platform::Component {
    PARKLOOP_COMPONENT(MoneySpendCount)
public:
    /// How long a popup lives. [Units: s of game time]
    static constexpr float Life = 3.0f;

    // Designer values.
    platform::Ref<platform::UIText> _moneySpendCountText;
    platform::Ref<platform::Animator> _animator;

    /// Shows `count` with its sign after it, plays "Show" from its start and destroys the popup after Life.
    void Play(int count);
    /// Below 10000 the plain digits, else "{0}K" with count / 1000 truncated; no band beyond thousands.
    static std::string ReductionText(int count);

    void RemapRefs(const platform::RefRemap& r) override;
};

}  // namespace game
