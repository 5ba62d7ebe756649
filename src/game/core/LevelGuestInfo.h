#pragma once
// The design-table entry of one guest level: its number, a per-level value and its look.
#include <string>

#include "platform/render/Material.h"

namespace game {

struct LevelGuestInfo {
    /// Label; the label hook sets it to "Level " + (position + 1).
    std::string title;
    /// The guest level of the entry; the label hook sets it to position + 1. [Limit: >= 1]
    int level = 0;
    /// A value a guest copies with its level; nothing reads it further.
    int price = 0;
    /// Look of a guest of this level and of its seated figure.
    platform::Material material;
};

}  // namespace game
