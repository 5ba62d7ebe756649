#pragma once
// What there is to draw: every active and enabled mesh renderer, camera and trail, and every particle
// effect that is playing. Components enter and leave the lists as they are enabled and disabled, so the
// frontend walks only what is shown and an idle park costs nothing to keep listed.
#include <vector>

#include "platform/core/FrameSystem.h"
#include "platform/render/Frustum.h"
#include "platform/render/SceneListSlot.h"

namespace platform {

class Camera;
class MeshRenderer;
class ParticleEffect;
class Trail;

class RenderScene : public FrameSystem {
public:
    static constexpr FrameSlot Slot = FrameSlot::None;
    explicit RenderScene(World&) {}

    /// Active, enabled renderers, in no particular order.
    const std::vector<MeshRenderer*>& Renderers() const { return _renderers.Items(); }
    /// The renderers whose bounds reach into `frustum`, appended to `out`.
    void VisibleRenderers(const Frustum& frustum, std::vector<const MeshRenderer*>& out) const;
    /// Active, enabled cameras, in the order they were enabled.
    const std::vector<Camera*>& Cameras() const { return _cameras; }
    /// The last enabled of the main candidates; nullptr when there is none.
    Camera* MainCamera() const;
    /// Effects that are emitting or still have particles alive.
    const std::vector<ParticleEffect*>& PlayingEffects() const { return _effects.Items(); }
    /// Active, enabled trails, emitting or not.
    const std::vector<Trail*>& Trails() const { return _trails.Items(); }

    // Called by the components as they are enabled, disabled, played and stopped; not for game code.
    void Add(MeshRenderer& r) { _renderers.Add(r); }
    void Remove(MeshRenderer& r) { _renderers.Remove(r); }
    void Add(Camera& c);
    void Remove(Camera& c);
    void Add(ParticleEffect& e) { _effects.Add(e); }
    void Remove(ParticleEffect& e) { _effects.Remove(e); }
    void Add(Trail& t) { _trails.Add(t); }
    void Remove(Trail& t) { _trails.Remove(t); }

private:
    static SceneListSlot& RendererSlot(MeshRenderer& r);
    static SceneListSlot& EffectSlot(ParticleEffect& e);
    static SceneListSlot& TrailSlot(Trail& t);

    DenseList<MeshRenderer, &RenderScene::RendererSlot> _renderers;
    DenseList<ParticleEffect, &RenderScene::EffectSlot> _effects;
    DenseList<Trail, &RenderScene::TrailSlot> _trails;
    std::vector<Camera*> _cameras;  // few, and their order decides the main one
};

}  // namespace platform
