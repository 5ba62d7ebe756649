#pragma once
// The designer's tables: start balance, one record per guest level, the guest buttons' price curves and
// one record per attraction. Read, never changed, during play.
#include <vector>

#include "game/core/AttractionInfo.h"
#include "game/core/LevelGuestInfo.h"
#include "game/core/UpgradeInfo.h"
#include "platform/core/Component.h"

namespace game {

class GameData : public platform::Component {
    PARKLOOP_COMPONENT(GameData)
public:
    static inline GameData* Instance = nullptr;

    // Designer values.
    /// Coins granted on the very first run. [Units: coins]
    int StartBalance = 0;
    /// One entry per guest level, level 1 first.
    std::vector<LevelGuestInfo> guestLevelsInfo;
    /// Price curves of the guest buttons (UBT_MAN, UBT_MERGEMAN), shared by all attractions.
    std::vector<UpgradeInfo> UpgradeButtons;
    /// One entry per attraction, in the park's order.
    std::vector<AttractionInfo> AttractionsInfo;

    /// The entry at min(levelIndex, count - 1): guest levels beyond the table take the last entry.
    LevelGuestInfo GetLevelGuestInfo(int levelIndex) const;
    /// The first curve of `type`: seat buttons from the current attraction's entry, guest buttons from
    /// the shared list; an empty record (price 0) when there is none. The current attraction is the one
    /// the park shows (its clamped index); without a park, the stored index as it stands.
    UpgradeInfo GetButtonUpgradeInfo(UpgradeButtonType type) const;
    /// The same with the seat buttons' curves from the entry at `attractionIndex`.
    UpgradeInfo GetButtonUpgradeInfo(UpgradeButtonType type, int attractionIndex) const;
    /// The entry at that attraction index; an empty record past the table's ends.
    AttractionInfo GetAttractionInfo(int indexMall) const;
    int GetMaxLevelGuest(int levelIndex) const;
    void SetMaxLevelGuest(int levelIndex);

    /// The designer-edit hook: derived labels and the guest level numbers.
    void NormalizeLabels();
    /// "Attraction " + (position + 1), the label of an attraction entry.
    static std::string AttractionTitle(std::size_t position);
    /// "Level " + (position + 1), the label of a guest level entry.
    static std::string GuestLevelTitle(std::size_t position);

protected:
    void OnCreate() override;
    void OnDestroy() override;
};

}  // namespace game
