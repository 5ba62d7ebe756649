#pragma once
// Builds what a level template holds, from the designer's park: the park with its ground, decor,
// attractions (seats and their level views, points, exit, toilet, parachute and balloon), the bus, the
// camera rig, the guest spawner and the guest template.
#include "content/ParkContent.h"
#include "platform/core/World.h"

namespace content {

/// Builds `park` under the level template root `root` (which carries the Level component). Attractions
/// are built inactive: the park opens them at its first frame.
void BuildLevelContent(platform::World& world, platform::SceneObject& root, const ParkContent& content,
                       const ParkDesign& park);

}  // namespace content
