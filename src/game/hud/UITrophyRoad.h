#pragma once
// The trophy road: a row of level markers, complete up to the level being played, which repeats every
// n + 1 levels; on the special level after the last marker every marker shows complete and the road's
// own animation plays.
#include <vector>

#include "game/core/UIElement.h"
#include "game/hud/RoadLevelState.h"

namespace game {

class UITrophyRoad : public UIElement {
    PARKLOOP_COMPONENT(UITrophyRoad)
public:
    // Designer values.
    /// Enabled exactly on the special level.
    platform::Ref<platform::Component> _uniqueLevel;
    std::vector<RoadLevelState> _listLevels;

    /// Sets the road up for the stored level number, then activates the element.
    void Show() override;
    /// The marker the level `levelNum` is on: levelNum mod (n + 1); n is the special level.
    int Position(int levelNum) const;

    void RemapRefs(const platform::RefRemap& r) override;
};

}  // namespace game
