/*
 * Keeps what can be drawn: renderers, effects and trails sit in unordered lists reached through
 * each item's own slot, while cameras stay in a vector whose order picks the main one.
 */
#include "platform/render/RenderScene.h"

#include <algorithm>

#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/Trail.h"

namespace platform {

SceneListSlot& RenderScene::RendererSlot(MeshRenderer& r) {
    return MeshRenderer::ListSlot(r);
}
SceneListSlot& RenderScene::EffectSlot(ParticleEffect& e) {
    return ParticleEffect::ListSlot(e);
}
SceneListSlot& RenderScene::TrailSlot(Trail& t) {
    return Trail::ListSlot(t);
}

void RenderScene::VisibleRenderers(const Frustum& frustum, std::vector<const MeshRenderer*>& out) const {
    for (const MeshRenderer* r : _renderers.Items()) {
        if (frustum.IntersectsSphere(r->BoundsCentre(), r->BoundsRadius()))
            out.push_back(r);
    }
}

// A camera added twice keeps its first place in the order.
void RenderScene::Add(Camera& c) {
    if (std::find(_cameras.begin(), _cameras.end(), &c) == _cameras.end())
        _cameras.push_back(&c);
}

void RenderScene::Remove(Camera& c) {
    // Erasing keeps the rest in order: with A, B and C added in turn, removing C lets MainCamera
    // fall back to B if it is a candidate.
    std::erase(_cameras, &c);
}

Camera* RenderScene::MainCamera() const {
    for (auto it = _cameras.rbegin(); it != _cameras.rend(); ++it) {
        if ((*it)->IsMainCandidate())
            return *it;
    }
    return nullptr;
}

}  // namespace platform
