#pragma once
// The level's title: the designer's prefix and the level number counted from 1 ("Level 1").
#include <string>

#include "game/core/UIElement.h"

namespace platform {
class UIText;
}

namespace game {

class UILevelTitle : public UIElement {
    PARKLOOP_COMPONENT(UILevelTitle)
public:
    // Designer values.
    platform::Ref<platform::UIText> titleText;
    std::string prefix;

    void Show() override;

    void RemapRefs(const platform::RefRemap& r) override { r.Remap(titleText); }
};

}  // namespace game
