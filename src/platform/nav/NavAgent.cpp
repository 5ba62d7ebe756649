/*
 * Ties a scene object to a record in the navigation world's agent pool. Settings and the
 * destination are kept here as well as in the pool, so they can be set while the agent is out of
 * it and are handed over on enabling. Queries answer from the pool, with a neutral value outside
 * it. Follow writes a given position and velocity to the transform, turning the object gradually.
 */
#include "platform/nav/NavAgent.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/World.h"
#include "platform/nav/NavWorld.h"

namespace platform {

// Only the settings are copied. The pool id, destination and heading belong to the original; the
// copy gets its own record in OnEnable.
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
    // The record is new, so a destination set while disabled, or kept from before, must be given
    // again.
    if (_hasDestination) {
        agents.SetDestination(_id, _destination);
    }
    // Stand on the surface from the start, as the agent does (unless there is none near yet).
    if (!_nav->Surface().IsEmpty()) {
        transform.SetPosition(agents.Position(_id));
    }
}

void NavAgent::OnDisable() {
    // The id is only valid with the pool it came from, so both are cleared together.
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
    // Not passed to the pool: only Follow uses it, and 0 leaves the object's rotation alone.
    _angularSpeed = std::max(0.0f, degreesPerSecond);
}

std::span<const glm::vec3> NavAgent::PathCorners() const {
    return InPool() ? _nav->Agents().PathCorners(_id) : std::span<const glm::vec3>{};
}

void NavAgent::PrefetchRecord() const {
    if (InPool())
        _nav->Agents().PrefetchRecord(_id);
}

void NavAgent::PrefetchCorners() const {
    if (InPool())
        _nav->Agents().PrefetchCorners(_id);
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
    // Read back, so the object stands where the pool put the agent, not where the caller asked.
    GetTransform().SetPosition(_nav->Agents().Position(_id));
}

void NavAgent::Follow(const glm::vec3& position, const glm::vec3& velocity, float deltaTime) {
    Transform& transform = GetTransform();
    const float speedSq = velocity.x * velocity.x + velocity.z * velocity.z;
    // Below 0.001 units per second the direction means little, and dividing by zero is avoided.
    if (_angularSpeed <= 0.0f || speedSq < 1e-6f) {
        transform.SetPosition(position);
        return;
    }
    const glm::vec2 direction = glm::vec2{velocity.x, velocity.z} / std::sqrt(speedSq);
    // The heading this agent gave the object last is still the object's own unless something else
    // turned it (a held guest faces the next corner itself); then it is read back from the object.
    const bool headingKnown = _headingSet && transform.LocalRotation() == _rotationSet;
    // Within about 0.26 degrees of the last heading the rotation is not written.
    if (headingKnown && glm::dot(direction, _heading) > 0.99999f) {
        transform.SetPosition(position);  // walking straight on
        return;
    }
    float current = _yaw;
    if (!headingKnown) {
        const glm::vec3 forward = transform.Forward();
        current = std::atan2(forward.x, forward.z);
    }
    // Turn about the vertical axis (forward is +z) towards the walking direction, by at most angular
    // speed x delta this frame.
    const float wanted = std::atan2(direction.x, direction.y);
    const float maxTurn = glm::radians(_angularSpeed) * deltaTime;
    // The remainder picks the shorter way round: from 170 to -170 degrees is +20, not -340. At 120
    // degrees per second and 0.05 s, the clamp allows 6, giving 176.
    const float turn = std::clamp(std::remainder(wanted - current, 6.28318531f), -maxTurn, maxTurn);
    _yaw = current + turn;
    _heading = {std::sin(_yaw), std::cos(_yaw)};
    transform.SetPositionAndRotation(position, glm::angleAxis(_yaw, glm::vec3{0.0f, 1.0f, 0.0f}));
    // Read back from the transform because the next call compares for exact equality.
    _rotationSet = transform.LocalRotation();
    _headingSet = true;
}

}  // namespace platform
