/*
 * Passes an arrow press to the park, then refreshes what depends on the attraction in view: the
 * two groups, the buy price, the arrows and, through the HUD slot UpdateButtons, the upgrade
 * panel. If no park exists on the first frame, _buttonsPending holds the group refresh back until
 * a TryActiveButtons call finds one.
 */
#include "game/hud/UIChangeAttraction.h"

#include "game/core/HudHooks.h"
#include "game/hud/UIBuyAttraction.h"
#include "game/park/AmusementPark.h"
#include "platform/ui/UIButton.h"

namespace game {

void UIChangeAttraction::OnCreate() {
    platform::RegisterInstance(Instance, this);
    Hud(GetWorld()).TryActiveButtons.Set([this] { TryActiveButtons(); });
}

void UIChangeAttraction::OnDestroy() {
    // Another instance being destroyed must not empty the slot of the registered one.
    if (Instance == this)
        Hud(GetWorld()).TryActiveButtons.Clear();
    platform::ClearInstance(Instance, this);
}

void UIChangeAttraction::OnFirstFrame() {
    _buttonsPending = AmusementPark::Instance == nullptr;
    UpdateButtons();
}

void UIChangeAttraction::ChangeAttraction(bool left) {
    AmusementPark* park = AmusementPark::Instance;
    if (!park)
        return;
    park->ChangeAttraction(left);
    UpdateButtons();
    TryActiveButtons();
}

void UIChangeAttraction::UpdateButtons() {
    if (const AmusementPark* park = AmusementPark::Instance) {
        // With attractions open up to index 1, the groups show for 0 and 1 and hide for 2.
        const bool bought = park->CurrentAttractionIndex() <= park->OpenAttractionIndex();
        if (platform::SceneObject* group = _nextAttraction.Get())
            group->SetActive(bought);
        if (platform::SceneObject* group = _controlButtons.Get())
            group->SetActive(bought);
    }
    if (UIBuyAttraction::Instance)
        UIBuyAttraction::Instance->UpdatePrice();
}

void UIChangeAttraction::TryActiveButtons() {
    const AmusementPark* park = AmusementPark::Instance;
    if (_buttonsPending && park) {
        _buttonsPending = false;
        UpdateButtons();
    }
    platform::UIButton* left = _leftButton.Get();
    platform::UIButton* right = _rightButton.Get();
    if (park && left && right) {
        const int current = park->CurrentAttractionIndex();
        const int last = static_cast<int>(park->AttractionsList().size()) - 1;
        left->SetInteractable(current != 0);
        // With three attractions last is 2: index 0 leaves only the right arrow on, index 2 only
        // the left.
        right->SetInteractable(current < last);
    }
    Hud(GetWorld()).UpdateButtons();
}

void UIChangeAttraction::RemapRefs(const platform::RefRemap& r) {
    r.Remap(_leftButton);
    r.Remap(_rightButton);
    r.Remap(_nextAttraction);
    r.Remap(_controlButtons);
}

}  // namespace game
