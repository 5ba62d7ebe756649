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
inline void ActivateMergeMan() {
    if (Merge::Instance)
        Merge::Instance->ActivateMergeMan();
}
inline void ActivateMergeCell() {
    if (Merge::Instance)
        Merge::Instance->ActivateMergeCell();
}

}  // namespace game::MergeQuery
