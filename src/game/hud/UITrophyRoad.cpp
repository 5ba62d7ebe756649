/*
 * Turns a level number into a place on a repeating road and dresses the markers for it. Show takes
 * the level from the GameManager, or 0 without one, and picks a look for each marker by comparing
 * its index with that place. The element is activated last, with the markers already set.
 */
#include "game/hud/UITrophyRoad.h"

#include "game/core/GameManager.h"

namespace game {

int UITrophyRoad::Position(int levelNum) const {
    // With 5 markers the period is 6: level 5 gives 5, the special place, level 7 gives 1, and -1
    // leaves remainder -1, raised to 5.
    const int period = static_cast<int>(_listLevels.size()) + 1;
    const int p = levelNum % period;
    return p < 0 ? p + period : p;  // a stored level no save could write still lands on the road
}

void UITrophyRoad::Show() {
    const int n = static_cast<int>(_listLevels.size());
    const int p = Position(GameManager::Instance ? GameManager::Instance->LevelNum() : 0);
    for (int i = 0; i < n; ++i) {
        const RoadLevelState& marker = _listLevels[static_cast<std::size_t>(i)];
        for (const auto* look : {&marker._complete, &marker._current, &marker._next}) {
            if (platform::SceneObject* o = look->Get())
                o->SetActive(false);
        }
        const platform::Ref<platform::SceneObject>& shown =
            i < p ? marker._complete : (i == p ? marker._current : marker._next);
        if (platform::SceneObject* o = shown.Get())
            o->SetActive(true);
    }
    if (platform::Component* unique = _uniqueLevel.Get())
        unique->SetEnabled(p == n);
    UIElement::Show();
}

void UITrophyRoad::RemapRefs(const platform::RefRemap& r) {
    r.Remap(_uniqueLevel);
    for (RoadLevelState& marker : _listLevels) {
        r.Remap(marker._complete);
        r.Remap(marker._current);
        r.Remap(marker._next);
    }
}

}  // namespace game
