#pragma once
// A particle effect on a scene object: played and stopped by the game (emoji over a guest, the burst of
// a new seat, the merge flash) and simulated by the world's ParticleSystem in game time. An effect
// that does not loop stops by itself once its emission is over and its last particle has died.
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/render/ParticleEmission.h"
#include "platform/render/SceneListSlot.h"

namespace platform {

class ParticleEffect : public Component {
    PARKLOOP_COMPONENT(ParticleEffect)
public:
    ParticleEffect() = default;
    explicit ParticleEffect(ParticleEmission emission, bool playOnEnable = false);

    const ParticleEmission& Emission() const { return _emission; }
    /// New settings apply to particles born from now on.
    void SetEmission(const ParticleEmission& emission) { _emission = emission; }
    /// Plays each time the component starts running (object activated, component enabled).
    bool PlayOnEnable() const { return _playOnEnable; }
    void SetPlayOnEnable(bool on) { _playOnEnable = on; }

    /// Starts emitting from the beginning (particles already alive live on). Does nothing while the
    /// component is not active and enabled, as it would never be simulated.
    void Play();
    /// Stops emitting and removes every particle at once.
    void Stop();
    /// Stops emitting; the particles alive finish their lives.
    void StopEmitting();
    /// Emitting, or particles still alive.
    bool IsPlaying() const { return _emitting || !_particles.empty(); }
    bool IsEmitting() const { return _emitting; }
    /// The live particles, in world space.
    const std::vector<Particle>& Particles() const { return _particles; }

    /// Moves the effect on by `delta` seconds of game time; called by the ParticleSystem.
    void Simulate(float delta);

    /// The render scene's bookkeeping; not for game code.
    static SceneListSlot& ListSlot(ParticleEffect& e) { return e._listSlot; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Emit(int count, glm::vec3 origin);
    float Random01();

    ParticleEmission _emission;
    bool _playOnEnable = false;
    bool _emitting = false;
    /// Time into the current emission cycle. [Units: s of game time]
    float _cycleTime = 0.0f;
    /// Fraction of a particle owed by the rate from earlier frames.
    float _rateCarry = 0.0f;
    glm::vec3 _lastOrigin{0.0f};
    std::uint64_t _random = 0;
    std::vector<Particle> _particles;
    SceneListSlot _listSlot;
};

}  // namespace platform
