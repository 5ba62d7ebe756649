#pragma once
// The upgrade panel's questions to the merge controller of the level copy; without one there is
// nothing to merge.
namespace game::MergeQuery {

inline bool TryCanMergeMan() {
    return false;
}
inline bool TryCanMergeCell() {
    return false;
}
inline bool IsMerge() {
    return false;
}
inline void ActivateMergeMan() {}
inline void ActivateMergeCell() {}

}  // namespace game::MergeQuery
