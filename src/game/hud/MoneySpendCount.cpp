/*
 * Fills in a popup's amount, starts its animation and schedules the removal of its own object, so
 * one call to Play covers the popup's whole life.
 */
#include "game/hud/MoneySpendCount.h"

#include "platform/anim/Animator.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/UIText.h"

namespace game {

void MoneySpendCount::Play(int count) {
    if (platform::UIText* text = _moneySpendCountText.Get())
        text->SetText(ReductionText(count) + "$");
    if (platform::Animator* animator = _animator.Get())
        animator->Play("Show", 0, 0.0f);
    GetWorld().Destroy(Object(), Life);
}

std::string MoneySpendCount::ReductionText(int count) {
    if (count < 10000)
        return std::to_string(count);
    // Integer division drops the remainder: 12999 gives "12K", while 9999 still shows in full.
    return std::to_string(count / 1000) + "K";
}

void MoneySpendCount::RemapRefs(const platform::RefRemap& r) {
    r.Remap(_moneySpendCountText);
    r.Remap(_animator);
}

}  // namespace game
