#include "platform/nav/NavAgent.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/World.h"
#include "platform/nav/NavWorld.h"

namespace platform {

NavAgent::NavAgent(const NavAgent& other)
    : Component(other),
      _speed(other._speed),
      _stoppingDistance(other._stoppingDistance),
      _angularSpeed(other._angularSpeed) {}

void NavAgent::OnEnable() {
    _nav = &GetWorld().GetSystem<NavWorld>();
    Transform& transform = GetTransform();
    _id = _nav->AddAgent(*this, transform.Position(), _speed, _stoppingDistance);
    NavAgents& agents = _nav->Agents();
    if (_hasDestination) {
        agents.SetDestination(_id, _destination);
    }
    // Stand on the surface from the start, as the agent does (unless there is none near yet).
    if (!_nav->Surface().IsEmpty()) {
        transform.SetPosition(agents.Position(_id));
    }
}

void NavAgent::OnDisable() {
    if (_nav != nullptr) {
        _nav->RemoveAgent(_id);
        _nav = nullptr;
        _id = {};
    }
}

void NavAgent::SetDestination(const glm::vec3& destination) {
    _destination = destination;
    _hasDestination = true;
    if (InPool()) {
        _nav->Agents().SetDestination(_id, destination);
    }
}

glm::vec3 NavAgent::Destination() const {
    return InPool() ? _nav->Agents().Destination(_id) : _destination;
}

void NavAgent::SetSpeed(float speed) {
    _speed = std::max(0.0f, speed);
    if (InPool()) {
        _nav->Agents().SetSpeed(_id, _speed);
    }
}

void NavAgent::SetStoppingDistance(float distance) {
    _stoppingDistance = std::max(0.0f, distance);
    if (InPool()) {
        _nav->Agents().SetStoppingDistance(_id, _stoppingDistance);
    }
}

void NavAgent::SetAngularSpeed(float degreesPerSecond) {
    _angularSpeed = std::max(0.0f, degreesPerSecond);
}

std::span<const glm::vec3> NavAgent::PathCorners() const {
    return InPool() ? _nav->Agents().PathCorners(_id) : std::span<const glm::vec3>{};
}

bool NavAgent::HasArrived() const {
    return InPool() && _nav->Agents().HasArrived(_id);
}

bool NavAgent::IsPathPending() const {
    return InPool() && _nav->Agents().IsPathPending(_id);
}

glm::vec3 NavAgent::Velocity() const {
    return InPool() ? _nav->Agents().Velocity(_id) : glm::vec3{0.0f};
}

void NavAgent::Warp(const glm::vec3& position) {
    if (!InPool()) {
        GetTransform().SetPosition(position);
        return;
    }
    _nav->Agents().Warp(_id, position);
    GetTransform().SetPosition(_nav->Agents().Position(_id));
}

void NavAgent::Follow(const glm::vec3& position, const glm::vec3& velocity, float deltaTime) {
    Transform& transform = GetTransform();
    if (_angularSpeed <= 0.0f || velocity.x * velocity.x + velocity.z * velocity.z < 1e-6f) {
        transform.SetPosition(position);
        return;
    }
    // Turn about the vertical axis towards the walking direction (forward is +z), at most
    // angular speed x delta this frame.
    const glm::vec3 forward = transform.Forward();
    const float current = std::atan2(forward.x, forward.z);
    const float wanted = std::atan2(velocity.x, velocity.z);
    float turn = std::remainder(wanted - current, 6.28318531f);
    const float maxTurn = glm::radians(_angularSpeed) * deltaTime;
    turn = std::clamp(turn, -maxTurn, maxTurn);
    transform.SetPositionAndRotation(position, glm::angleAxis(current + turn, glm::vec3{0.0f, 1.0f, 0.0f}));
}

}  // namespace platform
