#pragma once
// The game's own guest figure for the demo park: the content's guest template (its parts, the hat it
// wears, its walk clip), so the renderer is measured on what the game draws.
#include <functional>
#include <string>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace frontend::demo {

/// Dresses a demo guest (`index` picks its hat) in the game's figure.
using FigureBuilder = std::function<void(platform::World&, platform::SceneObject& guest, int index)>;

/// The builder of the content in the game's own folder; an empty one, with `error` set, when the
/// content cannot be read.
FigureBuilder GameFigureBuilder(std::string& error);

}  // namespace frontend::demo
