#pragma once
// The upgrade panel's questions to the merge controller of the level copy; without one there is
// nothing to merge.
#include "game/merge/Merge.h"

namespace game::MergeQuery {

inline bool TryCanMergeMan() {
    return Merge::Instance && Merge::Instance->TryCanMergeMan();
}
inline bool TryCanMergeCell() {
    return Merge::Instance && Merge::Instance->TryCanMergeCell();
}
inline bool IsMerge() {
    return Merge::Instance && Merge::Instance->isMerge;
}
/// Starts a guest merge; true when one started (three guests found, no merge running).
inline bool ActivateMergeMan() {
    return Merge::Instance && Merge::Instance->ActivateMergeMan();
}
/// Starts a seat merge of the attraction in view; true when one started.
inline bool ActivateMergeCell() {
    return Merge::Instance && Merge::Instance->ActivateMergeCell();
}

}  // namespace game::MergeQuery
