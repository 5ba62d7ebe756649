/*
 * Describes a box or cylinder component as a world-space volume for the surface build, and
 * registers it with the navigation world while enabled.
 */
#include "platform/nav/NavObstacle.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/World.h"
#include "platform/nav/NavWorld.h"

namespace platform {

NavObstacle::NavObstacle(const NavObstacle& other)
    : Component(other),
      Shape(other.Shape),
      Center(other.Center),
      Size(other.Size),
      Radius(other.Radius),
      Height(other.Height) {}

NavObstacleVolume NavObstacle::Volume() const {
    NavObstacleVolume volume;
    volume.Shape = Shape;
    // The offset is applied on the local side of the matrix, so Center turns and scales with the
    // object.
    volume.WorldFromLocal = glm::translate(GetTransform().LocalToWorld(), Center);
    volume.HalfExtents =
        Shape == NavObstacleShape::Box ? glm::abs(Size) * 0.5f : glm::vec3{Radius, Height * 0.5f, Radius};
    return volume;
}

void NavObstacle::OnEnable() {
    _nav = &GetWorld().GetSystem<NavWorld>();
    _nav->AddObstacle(*this);
}

void NavObstacle::OnDisable() {
    if (_nav != nullptr) {
        _nav->RemoveObstacle(*this);
        _nav = nullptr;
    }
}

}  // namespace platform
