#pragma once

// Marks a solid box or upright cylinder (an attraction, a stall, a fence) that agents walk around,
// placed by its object's world transform. Counts while active and enabled; the surface changes when
// the navigation service next rebuilds.

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/nav/NavGeometry.h"

namespace platform {

class NavWorld;

class NavObstacle : public Component {
    PARKLOOP_COMPONENT(NavObstacle)
public:
    NavObstacle() = default;
    NavObstacle(const NavObstacle& other);

    NavObstacleShape Shape = NavObstacleShape::Box;
    /// Centre of the shape in the object's space. [Units: m]
    glm::vec3 Center{0.0f};
    /// Box: full size along the object's axes. [Units: m, before the object's scale] [Limit: > 0]
    glm::vec3 Size{1.0f};
    /// Cylinder, upright along the object's y axis. [Units: m, before the object's scale] [Limit: > 0]
    float Radius = 0.5f;
    float Height = 2.0f;

    /// The shape in world space, as the surface build takes it.
    NavObstacleVolume Volume() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    NavWorld* _nav = nullptr;
};

}  // namespace platform
