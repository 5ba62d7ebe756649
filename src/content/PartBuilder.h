#pragma once
// Turns the designer's parts into scene objects: primitives with their materials, obstacles guests walk
// around, particle effects, trails and named points.
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "content/ParkContent.h"
#include "platform/core/World.h"

namespace platform {
class MeshRenderer;
class ParticleEffect;
class Trail;
}  // namespace platform

namespace content {

/// The materials of a seat level's slots ("body" for the parts whose material is "@body").
using SlotMaterials = std::vector<std::pair<std::string, platform::Material>>;

/// What a caller collects while parts are built; null members are not collected.
struct PartSink {
    /// Every renderer built, in build order.
    std::vector<platform::MeshRenderer*>* renderers = nullptr;
    /// Every part by name (the first of a name wins).
    std::map<std::string, platform::SceneObject*>* named = nullptr;
    /// Set: a part inside another that only shows a mesh (no parts, no obstacle, no turn or scale of its
    /// own, shown) becomes a renderer of that other part instead of an object of its own, unless its
    /// name is in the set (parts that clips move or the game looks up). A crowd's figures carry many
    /// such parts (eyes, a mouth, a hat's brim), each an object nothing reads.
    const std::set<std::string, std::less<>>* keepObjects = nullptr;
};

void Place(platform::SceneObject& object, const PointDesign& place);
/// An empty object at `place` under `parent`.
platform::SceneObject& BuildPoint(platform::World& world, platform::SceneObject& parent,
                                  const std::string& name, const PointDesign& place);
platform::SceneObject& BuildPart(platform::World& world, platform::SceneObject& parent,
                                 const PartDesign& part, const SlotMaterials* slots = nullptr,
                                 PartSink sink = {});
void BuildParts(platform::World& world, platform::SceneObject& parent, const std::vector<PartDesign>& parts,
                const SlotMaterials* slots = nullptr, PartSink sink = {});
void AddObstacle(platform::SceneObject& object, const ObstacleDesign& obstacle);
platform::ParticleEffect& BuildParticle(platform::World& world, platform::SceneObject& parent,
                                        const ParticleDesign& particle);
platform::Trail& BuildTrail(platform::World& world, platform::SceneObject& parent, const TrailDesign& trail);

}  // namespace content
