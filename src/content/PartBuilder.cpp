/*
 * Builds a tree of scene objects from part designs by recursion. BuildParts hands each top-level
 * part to BuildPart, which creates an object, adds its mesh and obstacle, then goes through the
 * children. A child that merely shows a mesh may be folded into its parent's object when the sink
 * allows it. The sink is passed by value, but its pointers lead to the caller's containers, so one
 * collection grows across the whole tree.
 */
#include "content/PartBuilder.h"

#include "platform/nav/NavObstacle.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/Trail.h"

namespace content {

using platform::SceneObject;
using platform::World;

void Place(SceneObject& object, const PointDesign& place) {
    object.GetTransform().SetLocalPosition(place.position);
    object.GetTransform().SetLocalRotation(place.rotation);
}

SceneObject& BuildPoint(World& world, SceneObject& parent, const std::string& name,
                        const PointDesign& place) {
    SceneObject& o = world.CreateObject(name, &parent);
    Place(o, place);
    return o;
}

void AddObstacle(SceneObject& object, const ObstacleDesign& obstacle) {
    auto& o = object.AddComponent<platform::NavObstacle>();
    o.Shape = obstacle.shape;
    o.Center = obstacle.center;
    o.Size = obstacle.size;
    o.Radius = obstacle.radius;
    o.Height = obstacle.height;
}

namespace {

/// The part's mesh on `o`, placed `at` in o's space.
void AddMesh(SceneObject& o, const PartDesign& part, glm::vec3 at, const SlotMaterials* slots,
             PartSink sink) {
    // A copy, so that swapping in a slot's material leaves the shared design untouched. If no slot
    // matches, the part's own material stays; if several match, the last one wins.
    platform::Material material = part.material;
    if (!part.materialSlot.empty() && slots) {
        for (const auto& [slot, m] : *slots) {
            if (slot == part.materialSlot)
                material = m;
        }
    }
    auto& renderer = o.AddComponent<platform::MeshRenderer>(*part.mesh, part.size, material);
    renderer.SetOffset(at);
    renderer.SetCastsShadow(part.castsShadow);
    if (sink.renderers)
        sink.renderers->push_back(&renderer);
}

/// A part that can be drawn by its parent's object: unturned and unscaled, its mesh sits at its position
/// plus its offset in the parent's space, exactly where its own object would have put it.
bool DrawnByParent(const PartDesign& part, PartSink sink) {
    // Without keepObjects nothing is folded. The rotation and scale comparisons are exact, so a
    // part turned even slightly gets its own object.
    return sink.keepObjects && part.mesh && part.children.empty() && !part.obstacle && part.active &&
           part.place.rotation == glm::quat(1.0f, 0.0f, 0.0f, 0.0f) && part.scale == glm::vec3(1.0f) &&
           !sink.keepObjects->contains(part.name);
}

}  // namespace

SceneObject& BuildPart(World& world, SceneObject& parent, const PartDesign& part, const SlotMaterials* slots,
                       PartSink sink) {
    SceneObject& o = BuildPoint(world, parent, part.name, part.place);
    // The scale sits on the object's transform, so it also affects child objects and folded child
    // meshes.
    o.GetTransform().SetLocalScale(part.scale);
    if (part.mesh)
        AddMesh(o, part, part.offset, slots, sink);
    if (part.obstacle)
        AddObstacle(o, *part.obstacle);
    // Recorded before the children are visited, so when a parent and a descendant share a name,
    // emplace keeps the parent.
    if (sink.named)
        sink.named->emplace(part.name, &o);
    for (const PartDesign& child : part.children) {
        if (DrawnByParent(child, sink)) {
            // The child's position is added to its offset because it has no transform of its own:
            // position (0, 1, 0) and offset (0, 0.1, 0) draw at (0, 1.1, 0). Such a child appears
            // in sink.renderers but not in sink.named, so a name that is looked up later belongs
            // in keepObjects.
            AddMesh(o, child, child.place.position + child.offset, slots, sink);
        } else {
            BuildPart(world, o, child, slots, sink);
        }
    }
    // An inactive part always has its own object to switch off, since DrawnByParent refuses it;
    // folding it would leave its mesh showing on the parent.
    if (!part.active)
        o.SetActive(false);
    return o;
}

void BuildParts(World& world, SceneObject& parent, const std::vector<PartDesign>& parts,
                const SlotMaterials* slots, PartSink sink) {
    for (const PartDesign& part : parts) BuildPart(world, parent, part, slots, sink);
}

platform::ParticleEffect& BuildParticle(World& world, SceneObject& parent, const ParticleDesign& particle) {
    SceneObject& o = world.CreateObject(particle.name, &parent);
    o.GetTransform().SetLocalPosition(particle.position);
    return o.AddComponent<platform::ParticleEffect>(particle.emission);
}

// The trail gets an object of its own so that it can sit at an offset from the parent.
platform::Trail& BuildTrail(World& world, SceneObject& parent, const TrailDesign& trail) {
    SceneObject& o = world.CreateObject("Trail", &parent);
    o.GetTransform().SetLocalPosition(trail.position);
    return o.AddComponent<platform::Trail>(trail.time, trail.width, trail.color);
}

}  // namespace content
