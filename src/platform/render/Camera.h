#pragma once
// A perspective camera at its object's transform, looking along the object's forward (+z) with its up
// (+y). It projects to the game's screen (Viewport): pixels from the top left, y down.
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/render/Frustum.h"

namespace platform {

/// A half-line from the camera's near plane into the scene.
struct ViewRay {
    glm::vec3 Origin{0.0f};
    /// Unit length.
    glm::vec3 Direction{0.0f, 0.0f, 1.0f};
};

class Camera : public Component {
    PARKLOOP_COMPONENT(Camera)
public:
    /// The main camera of `world`: of the active, enabled cameras marked main, the one enabled last;
    /// nullptr when there is none.
    static Camera* Main(World& world);

    /// Vertical field of view. [Units: degrees] [Limit: 1..179]
    float FieldOfView() const { return _fieldOfView; }
    void SetFieldOfView(float degrees);
    /// [Units: m] [Limit: 0 < near < far]
    float NearClip() const { return _near; }
    float FarClip() const { return _far; }
    void SetClipPlanes(float nearClip, float farClip);
    /// Whether this camera can be the main one (the scene's ordinary camera is).
    bool IsMainCandidate() const { return _mainCandidate; }
    void SetMainCandidate(bool on) { _mainCandidate = on; }

    /// Screen size in pixels, read from the world's Viewport. [Units: screen px]
    glm::vec2 ScreenSize() const;
    /// Width over height of the screen.
    float Aspect() const;

    /// World to camera space (x right, y up, z forward), ignoring the object's scale.
    glm::mat4 ViewMatrix() const;
    /// Camera space to OpenGL clip space (depth -1..1).
    glm::mat4 ProjectionMatrix() const;
    glm::mat4 ViewProjection() const { return ProjectionMatrix() * ViewMatrix(); }
    /// The six planes of the view, normals inward, in world space.
    Frustum FrustumPlanes() const;

    /// Screen position of a world point: x, y in pixels from the top left (y down); z is the point's
    /// distance in front of the camera along its forward, negative behind it (x and y then mean
    /// nothing). [Units: screen px, screen px, m]
    glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
    /// The ray from the near plane through a screen pixel (origin top left, y down). [Units: screen px]
    ViewRay ScreenPointToRay(glm::vec2 screen) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float _fieldOfView = 60.0f;
    float _near = 0.3f;
    float _far = 1000.0f;
    bool _mainCandidate = true;
};

}  // namespace platform
