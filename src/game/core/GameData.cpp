/*
 * Answers lookups in the designer's tables and reads and writes the stored maximum guest level.
 * Lookups return copies: a missing attraction or price curve gives a default record, while guest
 * levels are clamped into their table. Seat button prices also depend on the current attraction,
 * taken from the park if there is one and from the store otherwise.
 */
#include "game/core/GameData.h"

#include <algorithm>

#include "game/core/Prefs.h"
#include "game/core/StoreKeys.h"
#include "game/park/AmusementPark.h"

namespace game {

void GameData::OnCreate() {
    platform::RegisterInstance(Instance, this);
}
void GameData::OnDestroy() {
    platform::ClearInstance(Instance, this);
}

LevelGuestInfo GameData::GetLevelGuestInfo(int levelIndex) const {
    // With an empty table last would be -1, and std::clamp requires a low bound no greater than
    // the high one.
    if (guestLevelsInfo.empty())
        return {};
    // A level below 1 (index below 0) can only come from a damaged save; it takes the first entry.
    int last = static_cast<int>(guestLevelsInfo.size()) - 1;
    // With 5 entries, index 7 takes entry 4 and index -1 takes entry 0.
    return guestLevelsInfo[static_cast<std::size_t>(std::clamp(levelIndex, 0, last))];
}

UpgradeInfo GameData::GetButtonUpgradeInfo(UpgradeButtonType type) const {
    // The park clamps a stored index no save could have written, so a stored -1 prices the seats of the
    // attraction the park shows (0), not at 0 coins.
    const int current = AmusementPark::Instance ? AmusementPark::Instance->CurrentAttractionIndex()
                                                : Prefs(GetWorld()).GetInt(keys::CurrentAttractionIndex, 0);
    return GetButtonUpgradeInfo(type, current);
}

UpgradeInfo GameData::GetButtonUpgradeInfo(UpgradeButtonType type, int current) const {
    const std::vector<UpgradeInfo>* list = &UpgradeButtons;
    if (type == UpgradeButtonType::UBT_CELL || type == UpgradeButtonType::UBT_MERGECELL) {
        if (current < 0 || current >= static_cast<int>(AttractionsInfo.size()))
            return {};
        list = &AttractionsInfo[static_cast<std::size_t>(current)].UpgradeButtons;
    }
    for (const UpgradeInfo& info : *list) {
        if (info.upgradeButtonType == type)
            return info;
    }
    return {};
}

AttractionInfo GameData::GetAttractionInfo(int indexMall) const {
    if (indexMall < 0 || indexMall >= static_cast<int>(AttractionsInfo.size()))
        return {};
    return AttractionsInfo[static_cast<std::size_t>(indexMall)];
}

int GameData::GetMaxLevelGuest(int levelIndex) const {
    // Reads as 1 until a value has been stored for this level.
    return Prefs(GetWorld()).GetInt(keys::MaxLevelMan(levelIndex), 1);
}

void GameData::SetMaxLevelGuest(int levelIndex) {
    auto& store = Prefs(GetWorld());
    // Here levelIndex is the value written, not part of the key: with a stored Level of 2, passing
    // 5 writes 5 under MaxLevelMan(2), replacing what was there without comparing.
    store.SetInt(keys::MaxLevelMan(store.GetInt(keys::Level, 0)), levelIndex);
}

std::string GameData::AttractionTitle(std::size_t position) {
    return "Attraction " + std::to_string(position + 1);
}
std::string GameData::GuestLevelTitle(std::size_t position) {
    return "Level " + std::to_string(position + 1);
}

void GameData::NormalizeLabels() {
    for (std::size_t i = 0; i < AttractionsInfo.size(); ++i) {
        AttractionsInfo[i].title = AttractionTitle(i);
        for (UpgradeInfo& u : AttractionsInfo[i].UpgradeButtons) {
            u.title = std::string(UpgradeButtonTypeName(u.upgradeButtonType));
        }
    }
    for (UpgradeInfo& u : UpgradeButtons) u.title = std::string(UpgradeButtonTypeName(u.upgradeButtonType));
    for (std::size_t i = 0; i < guestLevelsInfo.size(); ++i) {
        // Positions start at 0 and levels at 1, so entry 0 becomes level 1; reordering the table
        // renumbers it on the next call.
        guestLevelsInfo[i].level = static_cast<int>(i) + 1;
        guestLevelsInfo[i].title = GuestLevelTitle(i);
    }
}

}  // namespace game
