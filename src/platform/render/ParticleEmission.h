#pragma once
// What a particle effect emits and how its particles move, fade and grow: the designer values of a
// ParticleEffect. One live particle is a Particle, drawn by the frontend as a camera-facing sprite.
#include <string>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace platform {

struct ParticleEmission {
    /// What the effect is ("emoji_sad", "emoji_happy", "burst", "sparkle"), for content and the look.
    std::string Kind;
    /// Name of the sprite each particle shows; empty draws a soft round dot.
    std::string Sprite;
    /// Colour at birth and at death, blended over each particle's life. [Limit: each 0..1]
    glm::vec4 StartColor{1.0f};
    glm::vec4 EndColor{1.0f, 1.0f, 1.0f, 0.0f};
    /// Side of the sprite at birth and at death. [Units: m] [Limit: >= 0]
    float StartSize = 0.5f;
    float EndSize = 0.5f;

    /// Particles emitted at once when the effect plays (and at each restart of a loop). [Limit: >= 0]
    int BurstCount = 0;
    /// Particles emitted per second while emitting. [Units: 1/s of game time] [Limit: >= 0]
    float Rate = 0.0f;
    /// How long one play emits. [Units: s of game time] [Limit: >= 0]
    float Duration = 1.0f;
    /// Emit again from the start when Duration is over, until stopped.
    bool Loop = false;

    /// Life of each particle. [Units: s of game time] [Limit: > 0; less dies at once]
    float Lifetime = 1.0f;
    /// Launch speed. [Units: m/s] [Limit: >= 0]
    float Speed = 1.0f;
    /// Each particle's speed is Speed × (1 ± this, uniformly). [Limit: 0..1]
    float SpeedVariation = 0.0f;
    /// Mean launch direction in world space; need not be of unit length. [Limit: not zero]
    glm::vec3 Direction{0.0f, 1.0f, 0.0f};
    /// Half-angle of the cone of launch directions around Direction. [Units: degrees] [Limit: 0..180]
    float SpreadAngle = 0.0f;
    /// Particles are born anywhere within this distance of the effect's position. [Units: m] [Limit: >= 0]
    float Radius = 0.0f;
    /// Downward acceleration. [Units: m/s²]
    float Gravity = 0.0f;
    /// Particles move along with the effect's object (an emoji over a walking guest) rather than staying
    /// where they were born (a burst).
    bool FollowObject = false;
    /// At most this many particles live at once; more are not born. [Limit: >= 0]
    int MaxParticles = 256;
};

struct Particle {
    /// [Units: m, world]
    glm::vec3 Position{0.0f};
    /// [Units: m/s, world]
    glm::vec3 Velocity{0.0f};
    /// Time since birth and the whole life. [Units: s of game time]
    float Age = 0.0f;
    float Lifetime = 1.0f;
    /// This frame's colour and sprite side, from the effect's colours and sizes over life. [Units: -, m]
    glm::vec4 Color{1.0f};
    float Size = 0.5f;
};

}  // namespace platform
