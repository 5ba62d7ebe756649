#pragma once

#include <glm/vec3.hpp>

namespace platform {

enum class ColliderKind { Sphere, Capsule, Box };

/// The solid a collider occupies, in the collider's own frame: centred on its position, capsules
/// upright along the local y axis, boxes aligned with the local axes before rotation.
struct ColliderShape {
    ColliderKind Kind = ColliderKind::Sphere;
    /// Sphere and capsule radius. [Units: m] [Limit: >= 0]
    float Radius = 0.5f;
    /// Capsule length from tip to tip along local y, caps included; a height below 2 × Radius makes a
    /// sphere. [Units: m] [Limit: >= 0]
    float Height = 2.0f;
    /// Box half size along each local axis. [Units: m] [Limit: each >= 0]
    glm::vec3 HalfExtents{0.5f};

    static ColliderShape Sphere(float radius) {
        ColliderShape s;
        s.Kind = ColliderKind::Sphere;
        s.Radius = radius;
        return s;
    }
    static ColliderShape Capsule(float radius, float height) {
        ColliderShape s;
        s.Kind = ColliderKind::Capsule;
        s.Radius = radius;
        s.Height = height;
        return s;
    }
    static ColliderShape Box(glm::vec3 halfExtents) {
        ColliderShape s;
        s.Kind = ColliderKind::Box;
        s.HalfExtents = halfExtents;
        return s;
    }
};

}  // namespace platform
