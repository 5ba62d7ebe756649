#pragma once
// Every key of the preferences store the game reads or writes. Keys with placeholders are built by
// putting decimal integers (no leading zeros, no grouping) in place of {0} and {1}. A new key is also
// listed in Filter (StoreKeys.cpp): rows of keys the filter does not know are not loaded.
#include <string>
#include <string_view>

#include "platform/store/PrefsKeyFilter.h"

namespace game::keys {

// Game core and park.
inline constexpr std::string_view Coins = "Coins";                                    // int, 0
inline constexpr std::string_view Level = "Level";                                    // int, 0
inline constexpr std::string_view MainTimer = "MainTimer";                            // float, 0 [s]
inline constexpr std::string_view UpgradeElement = "UpgradeElement";                  // int, 0
inline constexpr std::string_view HapticEnabled = "HapticEnabled";                    // flag, 1
inline constexpr std::string_view IsFirstStart = "IsFirstStart";                      // flag, 1
inline constexpr std::string_view OpenAttractionIndex = "OpenAttractionIndex";        // int, 0
inline constexpr std::string_view CurrentAttractionIndex = "CurrentAttractionIndex";  // int, 0
/// "CellLevel {0} {1}": int, 0. {0} cell position, {1} the attraction's designer _index.
std::string CellLevel(int cell, int attractionIndex);
/// "CellCreated {0} {1}": flag, 0.
std::string CellCreated(int cell, int attractionIndex);
/// "MaxLevelMan {0}": int, 1. {0} a level number.
std::string MaxLevelMan(int level);

// Guests. {levelIndex} is the _index of the current level copy, {guest} the position in the guest list.
/// "BuyersCount {0}": int, 0.
std::string BuyersCount(int levelIndex);
/// "BuyerLevel {0} {1}": int, 0.
std::string BuyerLevel(int guest, int levelIndex);
/// "BuyerHat {0} {1}": int, 0.
std::string BuyerHat(int guest, int levelIndex);

// HUD.
inline constexpr std::string_view SpawnBuyerLevel = "SpawnBuyerLevel";          // int, 1
inline constexpr std::string_view MergeStickmansLevel = "MergeStickmansLevel";  // int, 1
/// "SpawnCellLevel {0}": int, 1. {0} the current attraction index.
std::string SpawnCellLevel(int attraction);
/// "MergeCellsLevel {0}": int, 1.
std::string MergeCellsLevel(int attraction);
inline constexpr std::string_view IsActiveTutor = "IsActiveTutor";    // flag, 1
inline constexpr std::string_view AddManTutor = "AddManTutor";        // flag, 1
inline constexpr std::string_view AddCellTutor = "AddCellTutor";      // flag, 0
inline constexpr std::string_view MergeManTutor = "MergeManTutor";    // flag, 0
inline constexpr std::string_view MergeCellTutor = "MergeCellTutor";  // flag, 0
inline constexpr std::string_view FullScreen = "FullScreen";          // flag, 0 (the settings panel)

/// Every key above with its type, for loading the save: what it does not know stays in the file, unread.
const platform::PrefsKeyFilter& Filter();

}  // namespace game::keys
