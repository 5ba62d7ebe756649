#pragma once
// The level templates: tutorials played first, then the regular levels in a cycle.
#include <vector>

#include "game/core/Level.h"
#include "platform/core/Component.h"

namespace game {

class LevelsContainer : public platform::Component {
    PARKLOOP_COMPONENT(LevelsContainer)
public:
    // Designer values.
    std::vector<platform::Ref<Level>> _listTutors;
    std::vector<platform::Ref<Level>> _listLevels;

    /// Tutorial `lvl` while there is one, then the regular templates in a cycle; none when there are no
    /// regular templates left to play. A negative level number (a damaged save) counts as 0.
    Level* GetLevelTemplate(int lvl) const;

    void RemapRefs(const platform::RefRemap& r) override {
        r.Remap(_listTutors);
        r.Remap(_listLevels);
    }
};

}  // namespace game
