#pragma once
// The first-time tutorial: an arrow over the upgrade button to press next, through four steps in a fixed
// order (add a guest, add a seat, merge guests, merge seats). The steps are stored flags, so a restart
// resumes at the same step; the upgrade buttons decide when an arrow may show (only while pressable).
#include <string_view>

#include "game/core/UpgradeButtonType.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

namespace platform {
class PrefsStore;
}

namespace game {

class TutorialInfo : public platform::Component {
    PARKLOOP_COMPONENT(TutorialInfo)
public:
    static inline TutorialInfo* Instance = nullptr;

    // Designer values: the arrow of each step.
    platform::Ref<platform::SceneObject> _arrowTutorAddMan;
    platform::Ref<platform::SceneObject> _arrowTutorMergeMan;
    platform::Ref<platform::SceneObject> _arrowTutorAddCell;
    platform::Ref<platform::SceneObject> _arrowTutorMergeCell;
    /// How far a shown arrow bobs up and down, and the time of one bob. [Units: canvas px; s of real time]
    float _bobHeight = 0.0f;
    float _bobPeriod = 1.0f;

    // Stored flags: every access reads or writes the store.
    bool IsActiveTutor() const;
    void SetIsActiveTutor(bool value);
    bool AddManTutor() const;
    void SetAddManTutor(bool value);
    bool AddCellTutor() const;
    void SetAddCellTutor(bool value);
    bool MergeManTutor() const;
    void SetMergeManTutor(bool value);
    bool MergeCellTutor() const;
    void SetMergeCellTutor(bool value);

    /// Shows the arrow of `tutorType` exactly when its step is the current one (hides it otherwise).
    void ActivateTutor(UpgradeButtonType tutorType);
    /// Hides the arrow of `tutorType`.
    void DeactivateTutor(UpgradeButtonType tutorType);
    /// Advances the tutorial when `tutorType` is the current step.
    void TryTutor(UpgradeButtonType tutorType);

    /// The current step as the summary names it: add_guest, add_seat, merge_guests, merge_seats, or done
    /// once the tutorial is over (and while a damaged save has no step set).
    static std::string_view StepName(platform::PrefsStore& store);

    void RemapRefs(const platform::RefRemap& r) override;

protected:
    void OnCreate() override;
    void OnFrame() override;
    void OnDestroy() override;

private:
    platform::SceneObject* ArrowOf(UpgradeButtonType type) const;
    bool StepFlag(UpgradeButtonType type) const;
    /// The button of `type` checks again whether it can be pressed (its arrow follows).
    void Retest(UpgradeButtonType type);

    /// Real time since creation, for the bob. [Units: s]
    float _clock = 0.0f;
};

}  // namespace game
