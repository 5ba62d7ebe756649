#include "platform/render/ParticleEffect.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "platform/core/World.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderScene.h"

namespace platform {

ParticleEffect::ParticleEffect(ParticleEmission emission, bool playOnEnable)
    : _emission(std::move(emission)), _playOnEnable(playOnEnable) {}

void ParticleEffect::OnEnable() {
    // A copy of a playing template, or an effect switched off mid-play, starts clean.
    _emitting = false;
    _particles.clear();
    // An effect of one burst alone (an emoji over a guest's head) keeps room for it from the start, so
    // that playing it, whenever a crowd's feedback asks for it, never reaches the heap.
    if (_emission.Rate <= 0.0f)
        _particles.reserve(static_cast<std::size_t>(
            std::clamp(_emission.BurstCount, 0, std::max(_emission.MaxParticles, 0))));
    if (_playOnEnable)
        Play();
}

void ParticleEffect::OnDisable() {
    _emitting = false;
    _particles.clear();
    GetWorld().GetSystem<RenderScene>().Remove(*this);
}

void ParticleEffect::Play() {
    if (!IsActiveAndEnabled())
        return;
    World& world = GetWorld();
    ParticleSystem& system = world.GetSystem<ParticleSystem>();
    if (!_emitting && _particles.empty())
        _random = system.NextSeed();
    _emitting = true;
    _cycleTime = 0.0f;
    _rateCarry = 0.0f;
    _lastOrigin = GetTransform().Position();
    Emit(_emission.BurstCount, _lastOrigin);
    world.GetSystem<RenderScene>().Add(*this);
}

void ParticleEffect::Stop() {
    _emitting = false;
    _particles.clear();
    GetWorld().GetSystem<RenderScene>().Remove(*this);
}

void ParticleEffect::StopEmitting() {
    _emitting = false;
}

void ParticleEffect::Simulate(float delta) {
    const glm::vec3 origin = GetTransform().Position();
    const glm::vec3 carried = _emission.FollowObject ? origin - _lastOrigin : glm::vec3(0.0f);
    _lastOrigin = origin;

    // Age, move and retire the living.
    const glm::vec3 gravity(0.0f, -_emission.Gravity * delta, 0.0f);
    for (std::size_t i = 0; i < _particles.size();) {
        Particle& p = _particles[i];
        p.Age += delta;
        if (!(p.Age < p.Lifetime)) {
            p = _particles.back();
            _particles.pop_back();
            continue;
        }
        p.Velocity += gravity;
        p.Position += carried + p.Velocity * delta;
        const float t = p.Age / p.Lifetime;
        p.Color = _emission.StartColor + (_emission.EndColor - _emission.StartColor) * t;
        p.Size = _emission.StartSize + (_emission.EndSize - _emission.StartSize) * t;
        ++i;
    }

    if (!_emitting)
        return;
    // Emission over the part of this frame that lies within the cycle.
    const float duration = std::max(_emission.Duration, 0.0f);
    const float end = _cycleTime + delta;
    const float emitted = std::min(end, duration) - std::min(_cycleTime, duration);
    const float owed = std::max(_emission.Rate, 0.0f) * emitted + _rateCarry;
    const float whole = std::floor(owed);
    _rateCarry = owed - whole;
    Emit(static_cast<int>(whole), origin);
    _cycleTime = end;
    // Frame deltas summed in float fall a hair short of a round duration; a cycle that is within a
    // tenth of a millisecond of its end has ended.
    if (_cycleTime >= duration - 1e-4f) {
        if (_emission.Loop && duration > 0.0f) {
            _cycleTime = std::max(std::fmod(_cycleTime, duration), 0.0f);
            if (_cycleTime >= duration - 1e-4f)
                _cycleTime = 0.0f;
            Emit(_emission.BurstCount, origin);
        } else {
            _emitting = false;
        }
    }
}

float ParticleEffect::Random01() {
    // splitmix64: tiny, fast and the same on every platform, so replays draw the same particles.
    std::uint64_t z = (_random += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<float>(z >> 40) * (1.0f / 16777216.0f);
}

void ParticleEffect::Emit(int count, glm::vec3 origin) {
    const int room = std::max(_emission.MaxParticles, 0) - static_cast<int>(_particles.size());
    count = std::min(count, room);
    if (count <= 0)
        return;
    glm::vec3 axis = _emission.Direction;
    axis = glm::dot(axis, axis) > 1e-12f ? glm::normalize(axis) : glm::vec3(0.0f, 1.0f, 0.0f);
    const glm::vec3 helper = std::abs(axis.y) < 0.99f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    const glm::vec3 side = glm::normalize(glm::cross(helper, axis));
    const glm::vec3 up = glm::cross(axis, side);
    const float cosSpread = std::cos(glm::radians(std::clamp(_emission.SpreadAngle, 0.0f, 180.0f)));
    const float variation = std::clamp(_emission.SpeedVariation, 0.0f, 1.0f);
    for (int n = 0; n < count; ++n) {
        // A direction uniform over the spherical cap of the spread.
        const float cosT = 1.0f - Random01() * (1.0f - cosSpread);
        const float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
        const float phi = glm::two_pi<float>() * Random01();
        const glm::vec3 dir = side * (sinT * std::cos(phi)) + up * (sinT * std::sin(phi)) + axis * cosT;
        const float speed = std::max(_emission.Speed, 0.0f) * (1.0f + variation * (2.0f * Random01() - 1.0f));

        Particle p;
        p.Position = origin;
        if (_emission.Radius > 0.0f) {
            const float z = 2.0f * Random01() - 1.0f;
            const float a = glm::two_pi<float>() * Random01();
            const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
            p.Position +=
                glm::vec3(r * std::cos(a), z, r * std::sin(a)) * (_emission.Radius * std::cbrt(Random01()));
        }
        p.Velocity = dir * speed;
        p.Lifetime = _emission.Lifetime;
        p.Color = _emission.StartColor;
        p.Size = _emission.StartSize;
        _particles.push_back(p);
    }
}

}  // namespace platform
