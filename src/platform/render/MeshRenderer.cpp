/*
 * Enters the renderer in its world's RenderScene on enable, removes it on disable, and derives its
 * world-space culling sphere from transform, offset and size.
 */
#include "platform/render/MeshRenderer.h"

#include <glm/geometric.hpp>

#include "platform/core/World.h"
#include "platform/render/RenderScene.h"

namespace platform {

MeshRenderer::MeshRenderer(MeshKind kind, glm::vec3 size, Material material)
    : _kind(kind), _size(size), _material(std::move(material)) {}

void MeshRenderer::OnEnable() {
    GetWorld().GetSystem<RenderScene>().Add(*this);
}

void MeshRenderer::OnDisable() {
    GetWorld().GetSystem<RenderScene>().Remove(*this);
}

glm::vec3 MeshRenderer::BoundsCentre() const {
    return GetTransform().TransformPoint(_offset);
}

// Size (2, 1, 2) at scale 1 has a diagonal of 3, giving radius 1.5.
float MeshRenderer::BoundsRadius() const {
    // Half the diagonal of the stretched unit cube holds every kind.
    return 0.5f * glm::length(_size * GetTransform().LossyScale());
}

}  // namespace platform
