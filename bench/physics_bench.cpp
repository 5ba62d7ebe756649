// A park's crowd as the queue check sees it: every guest walks a little each frame and casts its three
// short queue rays (left, ahead, right) against the guest layer, ignoring its own body. Measured per
// frame, against the grid broad phase and against testing every collider; and a waiting crowd packed in
// the lines of a few entrances, casting as the guests' look-ahead does.

#include <cmath>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

using platform::ColliderId;
using platform::ColliderShape;
using platform::LayerBit;
using platform::PhysicsWorld;

constexpr int GuestLayer = 3;
constexpr float FrameDelta = 1.0f / 60.0f;  // [Units: s]
constexpr float WalkSpeed = 1.5f;           // [Units: m/s]
constexpr float RayLength = 1.5f;           // [Units: m]

class Crowd {
public:
    /// `parkSize`: side of the square park. [Units: m]
    Crowd(int count, float parkSize, float cellSize) : _world(cellSize), _half(parkSize * 0.5f) {
        std::mt19937 random(42);
        std::uniform_real_distribution<float> place(-_half, _half);
        std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
        for (int i = 0; i < count; ++i) {
            const float a = angle(random);
            _position.push_back({place(random), 0.9f, place(random)});
            _velocity.push_back(glm::vec3(std::sin(a), 0.0f, std::cos(a)) * WalkSpeed);
            _ids.push_back(
                _world.Add(ColliderShape::Capsule(0.3f, 1.8f), _position.back(), Heading(i), GuestLayer));
            _heading.push_back(Heading(i));
        }
    }

    void Move() {
        for (std::size_t i = 0; i < _ids.size(); ++i) {
            glm::vec3& p = _position[i];
            glm::vec3& v = _velocity[i];
            p += v * FrameDelta;
            if (std::abs(p.x) > _half || std::abs(p.z) > _half) {
                v.x = std::abs(p.x) > _half ? -v.x : v.x;
                v.z = std::abs(p.z) > _half ? -v.z : v.z;
                _heading[i] = Heading(i);  // only on a turn, as a walker's heading changes seldom
            }
            _world.SetPose(_ids[i], p, _heading[i]);
        }
    }

    /// Returns how many guests are held by a ray hit.
    int CastQueueRays(bool bruteForce) const {
        int held = 0;
        for (std::size_t i = 0; i < _ids.size(); ++i) {
            const glm::vec3 forward = glm::normalize(_velocity[i]);
            const glm::vec3 right{forward.z, 0.0f, -forward.x};
            const glm::vec3 origin = _position[i] + glm::vec3(0.0f, 0.3f, 0.0f) + forward * 0.1f;
            for (const glm::vec3 direction : {forward - right * 0.5f, forward, forward + right * 0.5f}) {
                const auto hit =
                    bruteForce ? _world.RaycastBruteForce(origin, direction, RayLength, LayerBit(GuestLayer),
                                                          _ids[i])
                               : _world.Raycast(origin, direction, RayLength, LayerBit(GuestLayer), _ids[i]);
                if (hit) {
                    ++held;
                    break;
                }
            }
        }
        return held;
    }

    std::size_t Size() const { return _ids.size(); }

private:
    glm::quat Heading(std::size_t i) const {
        return glm::angleAxis(std::atan2(_velocity[i].x, _velocity[i].z), glm::vec3(0, 1, 0));
    }

    PhysicsWorld _world;
    float _half;
    std::vector<ColliderId> _ids;
    std::vector<glm::vec3> _position;
    std::vector<glm::vec3> _velocity;
    std::vector<glm::quat> _heading;
};

// Args: guests, park side in m, cell size in dm, brute force (0 or 1).
void BM_CrowdFrame(benchmark::State& state) {
    Crowd crowd(static_cast<int>(state.range(0)), static_cast<float>(state.range(1)),
                static_cast<float>(state.range(2)) / 10.0f);
    const bool bruteForce = state.range(3) != 0;
    std::int64_t held = 0;
    for (auto _ : state) {
        crowd.Move();
        held += crowd.CastQueueRays(bruteForce);
    }
    benchmark::DoNotOptimize(held);
    state.counters["held_per_frame"] = static_cast<double>(held) / static_cast<double>(state.iterations());
    state.counters["rays_cast_upto"] = static_cast<double>(crowd.Size() * 3);
}

void BM_MovesOnly(benchmark::State& state) {
    Crowd crowd(static_cast<int>(state.range(0)), 200.0f, 2.0f);
    for (auto _ : state) {
        crowd.Move();
    }
}

// The same crowd as scene objects with Collider components under a level object: each frame the
// objects move (as navigation moves them), the service syncs every collider to its object, and each
// guest casts its rays through the service.
void BM_SceneCrowdFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const float half = 100.0f;
    platform::World world;
    platform::Physics& physics = world.GetSystem<platform::Physics>();
    platform::SceneObject& level = world.CreateObject("level");
    std::mt19937 random(42);
    std::uniform_real_distribution<float> place(-half, half);
    std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
    std::vector<platform::Transform*> guests;
    std::vector<const platform::Collider*> colliders;
    std::vector<glm::vec3> velocity;
    for (int i = 0; i < count; ++i) {
        platform::SceneObject& guest = world.CreateObject("guest", &level);
        guest.SetLayer(GuestLayer);
        const float a = angle(random);
        velocity.push_back(glm::vec3(std::sin(a), 0.0f, std::cos(a)) * WalkSpeed);
        guest.GetTransform().SetLocalPosition({place(random), 0.0f, place(random)});
        guest.GetTransform().SetLocalRotation(glm::angleAxis(a, glm::vec3(0, 1, 0)));
        colliders.push_back(&guest.AddComponent<platform::Collider>(ColliderShape::Capsule(0.3f, 1.8f),
                                                                    glm::vec3(0.0f, 0.9f, 0.0f)));
        guests.push_back(&guest.GetTransform());
    }
    std::int64_t held = 0;
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            glm::vec3 p = guests[i]->LocalPosition() + velocity[i] * FrameDelta;
            if (std::abs(p.x) > half || std::abs(p.z) > half) {
                velocity[i] = -velocity[i];
            }
            guests[i]->SetLocalPosition(p);
        }
        physics.SyncTransforms();
        for (int i = 0; i < count; ++i) {
            const glm::vec3 forward = glm::normalize(velocity[i]);
            const glm::vec3 right{forward.z, 0.0f, -forward.x};
            const glm::vec3 origin = guests[i]->Position() + glm::vec3(0.0f, 1.2f, 0.0f) + forward * 0.1f;
            for (const glm::vec3 direction : {forward - right * 0.5f, forward, forward + right * 0.5f}) {
                if (physics.Raycast(origin, direction, RayLength, LayerBit(GuestLayer), colliders[i])) {
                    ++held;
                    break;
                }
            }
        }
    }
    benchmark::DoNotOptimize(held);
    state.counters["held_per_frame"] = static_cast<double>(held) / static_cast<double>(state.iterations());
}

// Only the per-frame sync of colliders whose objects all moved.
void BM_SceneSyncOnly(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    platform::World world;
    platform::Physics& physics = world.GetSystem<platform::Physics>();
    platform::SceneObject& level = world.CreateObject("level");
    std::vector<platform::Transform*> guests;
    for (int i = 0; i < count; ++i) {
        platform::SceneObject& guest = world.CreateObject("guest", &level);
        guest.GetTransform().SetLocalPosition({static_cast<float>(i % 100) * 2.0f, 0.0f, (i / 100) * 2.0f});
        guest.AddComponent<platform::Collider>(ColliderShape::Capsule(0.3f, 1.8f),
                                               glm::vec3(0.0f, 0.9f, 0.0f));
        guests.push_back(&guest.GetTransform());
    }
    float step = 0.0f;
    for (auto _ : state) {
        step = step > 1.0f ? 0.0f : step + 0.025f;
        for (platform::Transform* guest : guests) {
            guest->SetLocalPosition(guest->LocalPosition() + glm::vec3(step * 0.01f, 0.0f, 0.0f));
        }
        physics.SyncTransforms();
    }
}

// A park's waiting crowd as the queue check meets it: guests standing in the snaking lines of a few
// entrances, packed as held guests stand (many to a grid cell), each casting its three short rays from
// in front of its chest (the guests' own lengths and shapes). A held guest first tries the body that held
// it last frame, one ray after another, and only then searches the grid ray by ray until one hits, as
// the guests' look-ahead does. One guest in four walks along its line, so poses change too.
class QueueCrowd {
public:
    static constexpr float Radius = 0.25f;     // [Units: m]
    static constexpr float Height = 1.8f;      // [Units: m]
    static constexpr float RayAhead = 0.3f;    // ray origin in front of the body's centre [Units: m]
    static constexpr float RayLength = 0.55f;  // [Units: m]
    static constexpr float Spacing = 0.45f;    // between guests along a line [Units: m]
    static constexpr float RowGap = 0.6f;      // between the rows of a line [Units: m]
    static constexpr int PerRow = 24;
    static constexpr int Entrances = 5;

    explicit QueueCrowd(int count) {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> jitter(-0.15f, 0.15f);
        std::uniform_real_distribution<float> turn(-0.5f, 0.5f);
        for (int i = 0; i < count; ++i) {
            const int line = i % Entrances;
            const int place = i / Entrances;
            const int row = place / PerRow;
            const int along = place % PerRow;
            // Rows run back and forth, so neighbouring rows face opposite ways.
            const float direction = row % 2 == 0 ? 1.0f : -1.0f;
            const glm::vec3 start{static_cast<float>(line) * 40.0f - 80.0f, Height * 0.5f, 0.0f};
            const glm::vec3 at = start + glm::vec3(static_cast<float>(along) * Spacing * direction +
                                                       (direction < 0 ? PerRow * Spacing : 0.0f),
                                                   0.0f, static_cast<float>(row) * RowGap);
            // Not in neat files: a little off the line and turned a little, as held guests stand.
            const float heading = (direction > 0 ? 1.5707963f : -1.5707963f) + turn(random);
            Guest g;
            g.Position = at + glm::vec3(jitter(random), 0.0f, jitter(random));
            g.Forward = {std::sin(heading), 0.0f, std::cos(heading)};
            g.Walks = i % 4 == 0;
            g.Rotation = glm::angleAxis(heading, glm::vec3(0, 1, 0));
            g.Id = _world.Add(ColliderShape::Capsule(Radius, Height), g.Position, g.Rotation, GuestLayer);
            _guests.push_back(g);
        }
    }

    /// One frame: the walkers move, then every guest looks ahead. Returns how many are held.
    int Frame() {
        for (Guest& g : _guests) {
            if (g.Walks) {
                g.Position += g.Forward * (2.4f * FrameDelta);
                g.Travelled += 2.4f * FrameDelta;
                if (g.Travelled > PerRow * Spacing) {
                    g.Position -= g.Forward * g.Travelled;
                    g.Travelled = 0.0f;
                }
                _world.SetPose(g.Id, g.Position, g.Rotation);
            }
        }
        int held = 0;
        for (Guest& g : _guests) {
            held += LookAhead(g);
        }
        return held;
    }

private:
    struct Guest {
        glm::vec3 Position{0.0f};
        glm::vec3 Forward{0.0f, 0.0f, 1.0f};
        glm::quat Rotation{1, 0, 0, 0};
        ColliderId Id;
        ColliderId LastBlocker;
        int LastRay = 0;
        bool Walks = false;
        float Travelled = 0.0f;
    };

    bool LookAhead(Guest& g) {
        const glm::vec3 from = g.Position + g.Forward * RayAhead;
        const glm::vec3 halfRight = 0.5f * glm::vec3(g.Forward.z, 0.0f, -g.Forward.x);
        const glm::vec3 directions[3] = {g.Forward - halfRight, g.Forward, g.Forward + halfRight};
        if (g.LastBlocker.IsValid()) {
            for (int i = 0; i < 3; ++i) {
                const int ray = (g.LastRay + i) % 3;
                if (_world.RayHits(g.LastBlocker, from, directions[ray], RayLength, LayerBit(GuestLayer),
                                   platform::StartInside::Ignored)) {
                    g.LastRay = ray;
                    return true;
                }
            }
        }
        for (int i = 0; i < 3; ++i) {
            const int ray = (g.LastRay + i) % 3;
            const auto hit = _world.RaycastAnyHit(from, directions[ray], RayLength, LayerBit(GuestLayer),
                                                  g.Id, platform::StartInside::Ignored);
            if (hit) {
                g.LastRay = ray;
                g.LastBlocker = hit->Collider;
                return true;
            }
        }
        return false;
    }

    PhysicsWorld _world;
    std::vector<Guest> _guests;
};

void BM_QueueCrowdFrame(benchmark::State& state) {
    QueueCrowd crowd(static_cast<int>(state.range(0)));
    crowd.Frame();  // every guest has met its blocker once
    std::int64_t held = 0;
    for (auto _ : state) {
        held += crowd.Frame();
    }
    state.counters["held_per_frame"] = static_cast<double>(held) / static_cast<double>(state.iterations());
}

}  // namespace

// The target: 5,000 guests on a 200 m park, grid cells of 2 m; then the cell size and a crowded park.
BENCHMARK(BM_CrowdFrame)
    ->ArgNames({"guests", "park_m", "cell_dm", "brute"})
    ->Args({5000, 200, 20, 0})
    ->Args({5000, 200, 10, 0})
    ->Args({5000, 200, 40, 0})
    ->Args({5000, 60, 20, 0})
    ->Args({1000, 200, 20, 0})
    ->Args({10000, 200, 20, 0})
    ->Unit(benchmark::kMillisecond);
// Testing every collider, for comparison.
BENCHMARK(BM_CrowdFrame)
    ->ArgNames({"guests", "park_m", "cell_dm", "brute"})
    ->Args({500, 200, 20, 1})
    ->Args({1000, 200, 20, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrowdFrame)
    ->ArgNames({"guests", "park_m", "cell_dm", "brute"})
    ->Args({5000, 200, 20, 1})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MovesOnly)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueueCrowdFrame)->Arg(1000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneCrowdFrame)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneSyncOnly)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
