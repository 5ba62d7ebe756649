#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/World.h"
#include "platform/render/RenderScene.h"
#include "platform/render/Viewport.h"

namespace platform {

Camera* Camera::Main(World& world) {
    return world.GetSystem<RenderScene>().MainCamera();
}

void Camera::SetFieldOfView(float degrees) {
    _fieldOfView = std::clamp(std::isfinite(degrees) ? degrees : 60.0f, 1.0f, 179.0f);
}

void Camera::SetClipPlanes(float nearClip, float farClip) {
    if (!(nearClip > 0.0f) || !(farClip > nearClip) || !std::isfinite(farClip))
        return;  // a broken pair would make every projection NaN; keep the last good one
    _near = nearClip;
    _far = farClip;
}

glm::vec2 Camera::ScreenSize() const {
    return GetWorld().GetSystem<Viewport>().Size();
}

float Camera::Aspect() const {
    const glm::vec2 s = ScreenSize();
    return s.x / s.y;
}

glm::mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    const glm::mat4 rotation = glm::mat4_cast(glm::conjugate(t.Rotation()));
    return glm::translate(rotation, -t.Position());
}

glm::mat4 Camera::ProjectionMatrix() const {
    // Left-handed: camera space has +z forward like every object of the scene.
    return glm::perspectiveLH_NO(glm::radians(_fieldOfView), Aspect(), _near, _far);
}

Frustum Camera::FrustumPlanes() const {
    return Frustum::FromViewProjection(ViewProjection());
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const {
    const glm::vec4 view = ViewMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = ProjectionMatrix() * view;
    const glm::vec2 size = ScreenSize();
    // A point on the camera's own plane has no screen position; report the centre rather than infinity.
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    const glm::vec2 ndc(clip.x / w, clip.y / w);
    return {(ndc.x * 0.5f + 0.5f) * size.x, (0.5f - ndc.y * 0.5f) * size.y, view.z};
}

ViewRay Camera::ScreenPointToRay(glm::vec2 screen) const {
    const glm::vec2 size = ScreenSize();
    const float halfHeight = std::tan(glm::radians(_fieldOfView) * 0.5f);
    const glm::vec2 ndc(screen.x / size.x * 2.0f - 1.0f, 1.0f - screen.y / size.y * 2.0f);
    // The point on the plane one metre ahead, in camera space.
    const glm::vec3 ahead(ndc.x * halfHeight * Aspect(), ndc.y * halfHeight, 1.0f);
    const Transform& t = GetTransform();
    const glm::quat rotation = t.Rotation();
    ViewRay ray;
    ray.Direction = glm::normalize(rotation * ahead);
    ray.Origin = t.Position() + rotation * (ahead * _near);
    return ray;
}

void Camera::OnEnable() {
    GetWorld().GetSystem<RenderScene>().Add(*this);
}

void Camera::OnDisable() {
    GetWorld().GetSystem<RenderScene>().Remove(*this);
}

}  // namespace platform
