/*
 * Maps any level number to a template and keeps no state of its own.
 */
#include "game/core/LevelsContainer.h"

namespace game {

Level* LevelsContainer::GetLevelTemplate(int lvl) const {
    if (lvl < 0)
        lvl = 0;
    const int tutors = static_cast<int>(_listTutors.size());
    const int regular = static_cast<int>(_listLevels.size());
    if (lvl < tutors)
        return _listTutors[static_cast<std::size_t>(lvl)].Get();
    if (regular == 0)
        return nullptr;
    // With 2 tutorials and 3 regular templates, level 7 gives (7 - 2) % 3 = 2, the third regular
    // one.
    return _listLevels[static_cast<std::size_t>((lvl - tutors) % regular)].Get();
}

}  // namespace game
