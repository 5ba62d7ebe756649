#pragma once
// Which widgets one screen state shows.
#include <string>
#include <vector>

#include "game/core/UIElement.h"
#include "game/core/UIState.h"
#include "platform/core/Handle.h"

namespace game {

struct UIStateViewData {
    /// Label in the designer's list; the label hook sets it to the state's name.
    std::string title;
    UIState uIState = UIState::Start;
    /// The widgets visible in that state, in the order they are shown.
    std::vector<platform::Ref<UIElement>> activeElements;
};

}  // namespace game
