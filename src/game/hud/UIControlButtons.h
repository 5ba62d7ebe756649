#pragma once
// The upgrade panel: the four upgrade buttons (add a guest, merge guests, add a seat, merge seats),
// their stored levels and their click handlers. Each press costs the button's price and raises its
// level; the guest buttons share one level across the park, the seat buttons keep one per attraction.
#include <string>
#include <vector>

#include "game/core/UIElement.h"
#include "game/core/UpgradeButtonType.h"

namespace game {

class UIButtonUpgrade;

class UIControlButtons : public UIElement {
    PARKLOOP_COMPONENT(UIControlButtons)
public:
    static inline UIControlButtons* Instance = nullptr;

    // Designer values.
    /// Test switch: while set every upgrade price is 0.
    bool _isTestPriceZero = false;
    /// The buttons of the panel, one per type, refreshed in this order.
    std::vector<platform::Ref<UIButtonUpgrade>> _buttons;
    /// The next-attraction control; the panel hides it once every attraction is open.
    platform::Ref<platform::SceneObject> _nextAttaction;

    bool IsTestPriceZero() const { return _isTestPriceZero; }

    // Stored levels: every access reads or writes the store. Levels start at 1; a stored level below 1
    // (no purchase writes one) reads as 1.
    int SpawnBuyerLevel() const;
    void SetSpawnBuyerLevel(int value);
    int MergeStickmansLevel() const;
    void SetMergeStickmansLevel(int value);
    /// Of the attraction in view.
    int SpawnCellLevel() const;
    void SetSpawnCellLevel(int value);
    /// Of the attraction in view.
    int MergeCellsLevel() const;
    void SetMergeCellsLevel(int value);

    void Show() override;
    /// Every button reprices, re-evaluates and picks its icon; the next-attraction control is hidden
    /// once every attraction is open.
    void UpdateButtons();

    // Click handlers.
    void SpawnBuyer();
    void MergeStickmans();
    void SpawnCell();
    void MergeCells();
    /// A free guest for a bonus control: no coins, no tutorial step, no haptic.
    void SpawnBuyerBonus();
    void MergeStickmansBonus() {}

    /// The first button of `type`, or nullptr.
    UIButtonUpgrade* GetButtonByType(UpgradeButtonType type) const;
    /// The stored level of that button's kind (0 for any other value).
    int GetLevelByType(UpgradeButtonType type) const;
    /// The merge-guests button re-checks whether three guests can be merged. Guests call it each time
    /// one becomes active or inactive, often thousands of times a frame in a crowd, so the check is
    /// marked here and made once, in the panel's late tick, before the frame is drawn.
    void TryCanMerge();
    /// The check TryCanMerge marked, made now if it is still due.
    void FlushTryCanMerge();

    /// The attraction in view as the park clamps it (0 without a park), for the seat keys and curves.
    static int CurrentAttractionIndex();

    void RemapRefs(const platform::RefRemap& r) override;

protected:
    void OnCreate() override;
    void OnLateFrame() override;
    void OnDestroy() override;

private:
    /// Level + 1 without wrapping at the int maximum.
    static int Next(int level);
    bool _mergeCheckDue = false;
};

}  // namespace game
