#pragma once
// Moves every playing particle effect on by the frame's game time, after the frame ticks (so effects
// played this frame show at once) and drops the effects that have finished from the render scene.
#include <cstdint>

#include "platform/core/FrameSystem.h"

namespace platform {

class RenderScene;

class ParticleSystem : public FrameSystem {
public:
    static constexpr FrameSlot Slot = FrameSlot::Animators;
    explicit ParticleSystem(World& world);

    void Advance(World& world) override;
    /// A fresh seed for an effect's particles; the sequence is fixed, so runs repeat.
    std::uint64_t NextSeed() { return ++_seeds * 0xD1B54A32D192ED03ull; }

private:
    RenderScene& _scene;
    std::uint64_t _seeds = 0;
};

}  // namespace platform
