/*
 * Runs the upgrade panel: each click handler checks the balance, starts its action, pays, stores
 * the raised level and only then reprices the button. Levels live in the preferences store and not
 * in fields, the seat levels under keys that follow the attraction in view. Other game code asks
 * for refreshes through three HUD slots. A full refresh runs at once, while the merge-guests check
 * is only marked and then made in the late tick, unless a full refresh has already covered it.
 */
#include "game/hud/UIControlButtons.h"

#include <algorithm>
#include <limits>

#include "game/core/GameManager.h"
#include "game/core/HudHooks.h"
#include "game/core/Prefs.h"
#include "game/core/StoreKeys.h"
#include "game/guests/GuestSpawner.h"
#include "game/hud/MergeQuery.h"
#include "game/hud/TutorialInfo.h"
#include "game/hud/UIButtonUpgrade.h"
#include "game/park/AmusementPark.h"
#include "game/park/Attraction.h"
#include "platform/core/World.h"

namespace game {

using Type = UpgradeButtonType;

void UIControlButtons::OnCreate() {
    platform::RegisterInstance(Instance, this);
    // The game reaches the panel only through the HUD slots.
    HudHooks& hud = Hud(GetWorld());
    hud.TryCanMerge.Set([this] { TryCanMerge(); });
    hud.UpdateButtons.Set([this] { UpdateButtons(); });
    // A merge has ended: the merge-seats button may be pressable again.
    hud.UpdateMergeCellsButton.Set([this] {
        // Looked up at each call, so a panel without this button simply ignores the request.
        if (UIButtonUpgrade* button = GetButtonByType(Type::UBT_MERGECELL))
            button->UpdateButtonInteractable();
    });
}

void UIControlButtons::OnDestroy() {
    // Only the registered panel empties the slots; left filled, their lambdas would call into a
    // destroyed object.
    if (Instance == this) {
        HudHooks& hud = Hud(GetWorld());
        hud.TryCanMerge.Clear();
        hud.UpdateButtons.Clear();
        hud.UpdateMergeCellsButton.Clear();
    }
    platform::ClearInstance(Instance, this);
}

// --- stored levels ---
int UIControlButtons::CurrentAttractionIndex() {
    // Without a park the seat levels are read and written under the keys of attraction 0.
    return AmusementPark::Instance ? AmusementPark::Instance->CurrentAttractionIndex() : 0;
}

int UIControlButtons::SpawnBuyerLevel() const {
    // A missing key reads as 1, and a stored 0 or -3 is raised to 1 on reading without being
    // written back.
    return std::max(1, Prefs(GetWorld()).GetInt(keys::SpawnBuyerLevel, 1));
}
void UIControlButtons::SetSpawnBuyerLevel(int value) {
    Prefs(GetWorld()).SetInt(keys::SpawnBuyerLevel, value);
}
int UIControlButtons::MergeStickmansLevel() const {
    return std::max(1, Prefs(GetWorld()).GetInt(keys::MergeStickmansLevel, 1));
}
void UIControlButtons::SetMergeStickmansLevel(int value) {
    Prefs(GetWorld()).SetInt(keys::MergeStickmansLevel, value);
}
int UIControlButtons::SpawnCellLevel() const {
    // The key is built from the view at the time of the call, so moving to another attraction
    // switches the level with nothing to copy.
    return std::max(1, Prefs(GetWorld()).GetInt(keys::SpawnCellLevel(CurrentAttractionIndex()), 1));
}
void UIControlButtons::SetSpawnCellLevel(int value) {
    Prefs(GetWorld()).SetInt(keys::SpawnCellLevel(CurrentAttractionIndex()), value);
}
int UIControlButtons::MergeCellsLevel() const {
    return std::max(1, Prefs(GetWorld()).GetInt(keys::MergeCellsLevel(CurrentAttractionIndex()), 1));
}
void UIControlButtons::SetMergeCellsLevel(int value) {
    Prefs(GetWorld()).SetInt(keys::MergeCellsLevel(CurrentAttractionIndex()), value);
}

int UIControlButtons::Next(int level) {
    // Level 4 gives 5; the int maximum stays as it is, because adding 1 would be signed overflow,
    // which C++ leaves undefined.
    return level < std::numeric_limits<int>::max() ? level + 1 : level;
}

int UIControlButtons::GetLevelByType(Type type) const {
    switch (type) {
        case Type::UBT_MAN:
            return SpawnBuyerLevel();
        case Type::UBT_MERGEMAN:
            return MergeStickmansLevel();
        case Type::UBT_CELL:
            return SpawnCellLevel();
        case Type::UBT_MERGECELL:
            return MergeCellsLevel();
    }
    // Cannot be mistaken for a stored level, since the four readers return at least 1.
    return 0;
}

UIButtonUpgrade* UIControlButtons::GetButtonByType(Type type) const {
    for (const auto& ref : _buttons) {
        // Empty references in the designer's list are skipped; callers must handle a null result.
        if (UIButtonUpgrade* button = ref.Get(); button && button->ButtonType() == type)
            return button;
    }
    return nullptr;
}

// --- refresh ---
void UIControlButtons::Show() {
    UIElement::Show();
    UpdateButtons();
}

void UIControlButtons::UpdateButtons() {
    _mergeCheckDue = false;  // every button, the merge-guests one included, is evaluated now
    for (const auto& ref : _buttons) {
        if (UIButtonUpgrade* button = ref.Get()) {
            button->UpdatePrice(true);
            button->UpdateVisual();
        }
    }
    AmusementPark* park = AmusementPark::Instance;
    // This only hides the control and never shows it. UIChangeAttraction can activate its
    // next-attraction group in UpdateButtons, but its ChangeAttraction then ends in this refresh,
    // so the hiding comes last where both refer to the same object.
    if (park && park->OpenAttractionIndex() == park->MaxAttractionCount) {
        if (platform::SceneObject* next = _nextAttaction.Get())
            next->SetActive(false);
    }
}

void UIControlButtons::TryCanMerge() {
    _mergeCheckDue = true;
}

void UIControlButtons::FlushTryCanMerge() {
    if (!_mergeCheckDue)
        return;
    // Cleared before the check, so a TryCanMerge call made during it stays marked for the next
    // flush.
    _mergeCheckDue = false;
    if (UIButtonUpgrade* button = GetButtonByType(Type::UBT_MERGEMAN))
        button->UpdateButtonInteractable();
}

void UIControlButtons::OnLateFrame() {
    FlushTryCanMerge();
}

// --- click handlers ---
void UIControlButtons::SpawnBuyer() {
    UIButtonUpgrade* button = GetButtonByType(Type::UBT_MAN);
    GameManager* manager = GameManager::Instance;
    // A balance equal to the price is enough: 100 coins buy at 100 and are refused at 101.
    if (!button || !manager || manager->Coins() < button->Price())
        return;
    if (GuestSpawner* spawner = GuestSpawner::Instance) {
        // The attraction in view decides, not the newest one open: with three open and the first
        // in view, the guest still comes by CreateGuestBus.
        if (CurrentAttractionIndex() == 0)
            spawner->CreateGuestBus(1, 0, false);
        else
            spawner->CreateGuestToilet(1, 0, false);
    }
    button->BuyUpgrade();
    SetSpawnBuyerLevel(Next(SpawnBuyerLevel()));
    // Follows the stored level, so that the button is repriced for the next purchase and not for
    // the one just made.
    button->UpdatePrice(true);
    if (TutorialInfo* tutorial = TutorialInfo::Instance)
        tutorial->TryTutor(Type::UBT_MAN);
    manager->PlayHaptic(platform::HapticImpact::Medium);
}

void UIControlButtons::MergeStickmans() {
    UIButtonUpgrade* button = GetButtonByType(Type::UBT_MERGEMAN);
    GameManager* manager = GameManager::Instance;
    if (!button || !manager || manager->Coins() < button->Price())
        return;
    // Paid only for a merge that starts: a press that finds no three guests takes no coins and raises
    // no level.
    if (!MergeQuery::IsMerge() && MergeQuery::ActivateMergeMan()) {
        // Reached only if no merge was running and this press started one; the && keeps
        // ActivateMergeMan from being called during a running merge.
        button->BuyUpgrade();
        SetMergeStickmansLevel(Next(MergeStickmansLevel()));
        button->UpdatePrice(true);
    }
    // Stands outside the merge test, so the tutorial also hears of a press that had the coins but
    // started no merge.
    if (TutorialInfo* tutorial = TutorialInfo::Instance)
        tutorial->TryTutor(Type::UBT_MERGEMAN);
}

void UIControlButtons::SpawnCell() {
    UIButtonUpgrade* button = GetButtonByType(Type::UBT_CELL);
    GameManager* manager = GameManager::Instance;
    if (!button || !manager || manager->Coins() < button->Price())
        return;
    if (AmusementPark* park = AmusementPark::Instance) {
        if (Attraction* attraction = park->GetCurrentAttraction())
            attraction->AddCell();
    }
    button->BuyUpgrade();
    SetSpawnCellLevel(Next(SpawnCellLevel()));
    button->UpdatePrice(true);
    if (TutorialInfo* tutorial = TutorialInfo::Instance)
        tutorial->TryTutor(Type::UBT_CELL);
}

void UIControlButtons::MergeCells() {
    UIButtonUpgrade* button = GetButtonByType(Type::UBT_MERGECELL);
    GameManager* manager = GameManager::Instance;
    if (!button || !manager || manager->Coins() < button->Price())
        return;
    // While a merge runs, a press changes neither the coins nor the level.
    if (!MergeQuery::IsMerge() && MergeQuery::ActivateMergeCell()) {
        button->BuyUpgrade();
        SetMergeCellsLevel(Next(MergeCellsLevel()));
        button->UpdatePrice(true);
    }
    if (TutorialInfo* tutorial = TutorialInfo::Instance)
        tutorial->TryTutor(Type::UBT_MERGECELL);
}

void UIControlButtons::SpawnBuyerBonus() {
    UIButtonUpgrade* button = GetButtonByType(Type::UBT_MAN);
    if (!button)
        return;
    if (GuestSpawner* spawner = GuestSpawner::Instance)
        spawner->CreateGuestBus(1, 0, false);
    // A free guest raises the same stored level as a paid one, so the button must be repriced here
    // as well.
    SetSpawnBuyerLevel(Next(SpawnBuyerLevel()));
    button->UpdatePrice(true);
}

void UIControlButtons::RemapRefs(const platform::RefRemap& r) {
    r.Remap(_buttons);
    r.Remap(_nextAttaction);
}

}  // namespace game
