#pragma once

// A navigation agent on its object: walks the object over the walkable surface to a destination.
// The object's world position (and, while walking, its heading) follows the agent every frame.

#include <span>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"
#include "platform/nav/NavAgentId.h"

namespace platform {

class NavWorld;

/// Enabling the component puts the agent on the surface at the object's position; disabling takes it
/// off. Speed, stopping distance and destination are kept meanwhile. Move an enabled agent's object
/// with Warp: the agent owns its position while it is enabled.
class NavAgent : public Component {
    PARKLOOP_COMPONENT(NavAgent)
public:
    NavAgent() = default;
    /// Copies the designer values, not the agent in the pool.
    NavAgent(const NavAgent& other);

    /// Heads for the surface point nearest to `destination`; the same destination again is free.
    void SetDestination(const glm::vec3& destination);
    /// The destination snapped to the surface while enabled, as set otherwise.
    glm::vec3 Destination() const;
    bool HasDestination() const { return _hasDestination; }

    /// Walking speed; 0 holds the agent where it stands, keeping destination and path.
    /// [Units: m/s] [Limit: >= 0]
    void SetSpeed(float speed);
    float Speed() const { return _speed; }
    /// The agent stops once this close to its destination. [Units: m] [Limit: >= 0]
    void SetStoppingDistance(float distance);
    float StoppingDistance() const { return _stoppingDistance; }
    /// How fast the object turns to face the way it walks; 0 leaves the heading alone.
    /// [Units: degrees/s] [Limit: >= 0]
    void SetAngularSpeed(float degreesPerSecond);
    float AngularSpeed() const { return _angularSpeed; }

    /// Corners of the current path: corner 0 is the agent's own position. Empty while disabled.
    std::span<const glm::vec3> PathCorners() const;
    /// Hints for a pass over many agents: the lines of the agent's record in the pool, then (once that
    /// is in) those of its path's next corners.
    void PrefetchRecord() const;
    void PrefetchCorners() const;
    bool HasArrived() const;
    bool IsPathPending() const;
    /// [Units: m/s]
    glm::vec3 Velocity() const;
    /// Puts agent and object at the surface point nearest to `position`, keeping the destination.
    void Warp(const glm::vec3& position);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavWorld;
    /// Called by the navigation service after the agents moved.
    void Follow(const glm::vec3& position, const glm::vec3& velocity, float deltaTime);
    bool InPool() const { return _nav != nullptr; }

    float _speed = 3.5f;
    float _stoppingDistance = 0.0f;
    float _angularSpeed = 720.0f;
    glm::vec3 _destination{0.0f};
    bool _hasDestination = false;
    NavWorld* _nav = nullptr;
    NavAgentId _id;
    // The heading Follow gave the object last, to skip the trigonometry while it walks straight on.
    bool _headingSet = false;
    float _yaw = 0.0f;
    glm::vec2 _heading{0.0f, 1.0f};
    glm::quat _rotationSet{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace platform
