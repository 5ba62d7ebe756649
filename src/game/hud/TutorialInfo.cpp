/*
 * Walks the player through four steps, each with its own stored flag, under one more flag for the
 * tutorial as a whole. When the current step's button type reaches TryTutor, that step's flag is
 * cleared, the next one is set, the old arrow is hidden and the next button re-evaluates itself;
 * if it is pressable, it calls back into ActivateTutor, which shows its arrow. The component keeps
 * no copy of the step, so the arrows and StepName read the same store. OnFrame only animates
 * arrows already showing.
 */
#include "game/hud/TutorialInfo.h"

#include <cmath>
#include <numbers>

#include "game/core/Prefs.h"
#include "game/core/StoreKeys.h"
#include "game/hud/UIButtonUpgrade.h"
#include "game/hud/UIControlButtons.h"
#include "platform/core/World.h"
#include "platform/ui/UIRect.h"

namespace game {

using platform::SceneObject;
using Type = UpgradeButtonType;

void TutorialInfo::OnCreate() {
    platform::RegisterInstance(Instance, this);
}

void TutorialInfo::OnDestroy() {
    platform::ClearInstance(Instance, this);
}

// --- stored flags ---
bool TutorialInfo::IsActiveTutor() const {
    return ReadFlag(Prefs(GetWorld()), keys::IsActiveTutor, true);
}
void TutorialInfo::SetIsActiveTutor(bool value) {
    WriteFlag(Prefs(GetWorld()), keys::IsActiveTutor, value);
}
bool TutorialInfo::AddManTutor() const {
    // The defaults pick the starting step: with nothing stored, this flag and IsActiveTutor read
    // true and the other three false, so a new game begins at adding a guest.
    return ReadFlag(Prefs(GetWorld()), keys::AddManTutor, true);
}
void TutorialInfo::SetAddManTutor(bool value) {
    WriteFlag(Prefs(GetWorld()), keys::AddManTutor, value);
}
bool TutorialInfo::AddCellTutor() const {
    return ReadFlag(Prefs(GetWorld()), keys::AddCellTutor, false);
}
void TutorialInfo::SetAddCellTutor(bool value) {
    WriteFlag(Prefs(GetWorld()), keys::AddCellTutor, value);
}
bool TutorialInfo::MergeManTutor() const {
    return ReadFlag(Prefs(GetWorld()), keys::MergeManTutor, false);
}
void TutorialInfo::SetMergeManTutor(bool value) {
    WriteFlag(Prefs(GetWorld()), keys::MergeManTutor, value);
}
bool TutorialInfo::MergeCellTutor() const {
    return ReadFlag(Prefs(GetWorld()), keys::MergeCellTutor, false);
}
void TutorialInfo::SetMergeCellTutor(bool value) {
    WriteFlag(Prefs(GetWorld()), keys::MergeCellTutor, value);
}

std::string_view TutorialInfo::StepName(platform::PrefsStore& store) {
    if (!ReadFlag(store, keys::IsActiveTutor, true))
        return "done";
    // Tested in the order of play, so if several step flags were set, the earliest step would be
    // named.
    if (ReadFlag(store, keys::AddManTutor, true))
        return "add_guest";
    if (ReadFlag(store, keys::AddCellTutor, false))
        return "add_seat";
    if (ReadFlag(store, keys::MergeManTutor, false))
        return "merge_guests";
    if (ReadFlag(store, keys::MergeCellTutor, false))
        return "merge_seats";
    return "done";
}

// --- arrows ---
SceneObject* TutorialInfo::ArrowOf(Type type) const {
    switch (type) {
        case Type::UBT_MAN:
            return _arrowTutorAddMan.Get();
        case Type::UBT_MERGEMAN:
            return _arrowTutorMergeMan.Get();
        case Type::UBT_CELL:
            return _arrowTutorAddCell.Get();
        case Type::UBT_MERGECELL:
            return _arrowTutorMergeCell.Get();
    }
    return nullptr;
}

bool TutorialInfo::StepFlag(Type type) const {
    switch (type) {
        case Type::UBT_MAN:
            return AddManTutor();
        case Type::UBT_MERGEMAN:
            return MergeManTutor();
        case Type::UBT_CELL:
            return AddCellTutor();
        case Type::UBT_MERGECELL:
            return MergeCellTutor();
    }
    return false;
}

void TutorialInfo::ActivateTutor(Type tutorType) {
    if (!IsActiveTutor())
        return;
    // A pressable button whose step is not current gets its arrow switched off here: during the
    // add-seat step, UBT_MAN reads false.
    if (SceneObject* arrow = ArrowOf(tutorType))
        arrow->SetActive(StepFlag(tutorType));
}

void TutorialInfo::DeactivateTutor(Type tutorType) {
    if (!IsActiveTutor())
        return;
    if (SceneObject* arrow = ArrowOf(tutorType))
        arrow->SetActive(false);
}

void TutorialInfo::Retest(Type type) {
    if (UIControlButtons* panel = UIControlButtons::Instance) {
        if (UIButtonUpgrade* button = panel->GetButtonByType(type))
            button->UpdateButtonInteractable();
    }
}

// Each case first checks its own flag, so a call for a step that is not current changes nothing.
void TutorialInfo::TryTutor(Type tutorType) {
    switch (tutorType) {
        case Type::UBT_MAN:
            if (!AddManTutor())
                return;
            SetAddManTutor(false);
            SetAddCellTutor(true);
            DeactivateTutor(Type::UBT_MAN);
            // Both flags must be written before this call, because the button's check reads the
            // new step's flag through ActivateTutor.
            Retest(Type::UBT_CELL);
            return;
        case Type::UBT_CELL:
            if (!AddCellTutor())
                return;
            SetAddCellTutor(false);
            SetMergeManTutor(true);
            DeactivateTutor(Type::UBT_CELL);
            Retest(Type::UBT_MERGEMAN);
            return;
        case Type::UBT_MERGEMAN:
            if (!MergeManTutor())
                return;
            SetMergeManTutor(false);
            SetMergeCellTutor(true);
            DeactivateTutor(Type::UBT_MERGEMAN);
            Retest(Type::UBT_MERGECELL);
            return;
        case Type::UBT_MERGECELL:
            if (!MergeCellTutor())
                return;
            SetMergeCellTutor(false);
            // The arrow has to go before the tutorial is switched off: DeactivateTutor returns
            // early once IsActiveTutor is false, which would leave this arrow showing.
            DeactivateTutor(Type::UBT_MERGECELL);
            SetIsActiveTutor(false);
            return;
    }
}

void TutorialInfo::OnFrame() {
    // The arrow's picture hangs under the arrow object and bobs between its rest place and _bobHeight
    // above it, in real time so a speed boost does not make it jitter.
    _clock += GetWorld().GetTime().RealDeltaTime();
    // A height of 0 turns the bob off, and a period of 0 or less must not reach the division
    // below.
    if (_bobHeight == 0.0f || _bobPeriod <= 0.0f)
        return;
    const float phase = std::fmod(_clock, _bobPeriod) / _bobPeriod;
    // The cosine gives a smooth rise and fall without a jump between periods: with a height of 20,
    // the lift is 0 at phase 0, 10 at 0.25, 20 at 0.5 and 0 again at 1.
    const float lift = _bobHeight * 0.5f * (1.0f - std::cos(2.0f * std::numbers::pi_v<float> * phase));
    for (Type type : {Type::UBT_MAN, Type::UBT_MERGEMAN, Type::UBT_CELL, Type::UBT_MERGECELL}) {
        SceneObject* arrow = ArrowOf(type);
        if (!arrow || !arrow->ActiveInHierarchy())
            continue;
        for (SceneObject* child : arrow->Children()) {
            // The position is set outright, not added to, so a child's rest place is anchored
            // position (0, 0) and any other offset is lost.
            if (auto* rect = child->GetComponent<platform::UIRect>())
                rect->SetAnchoredPosition({0.0f, -lift});
        }
    }
}

void TutorialInfo::RemapRefs(const platform::RefRemap& r) {
    r.Remap(_arrowTutorAddMan);
    r.Remap(_arrowTutorMergeMan);
    r.Remap(_arrowTutorAddCell);
    r.Remap(_arrowTutorMergeCell);
}

}  // namespace game
