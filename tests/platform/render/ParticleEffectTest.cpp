// Particle effects as the game uses them: an emoji played once that ends by itself, a looping sparkle
// stopped by the game, a burst that stays where it was born, all in game time.
#include <algorithm>

#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/RenderScene.h"

namespace platform {
namespace {

// Runs particle effects through their whole lives and checks their particles, their playing state
// and whether RenderScene lists them. Effects are made from Emoji() or from settings built in the
// test, and emit nothing until Play is called. Time moves only through World::Step, here in steps
// of a sixtieth of a second, while the expected lives are in game time. Since an effect can end
// only on a step, timed checks allow a frame or two either way.
constexpr double kFrame = 1.0 / 60.0;

// One particle whose life of 1 s outlasts the 0.5 s of emission, so the end of the effect is
// decided by the particle and not by the emitter.
ParticleEmission Emoji() {
    ParticleEmission e;
    e.Kind = "emoji_sad";
    e.Sprite = "emoji_sad";
    e.BurstCount = 1;
    e.Duration = 0.5f;
    e.Lifetime = 1.0f;
    e.Speed = 0.5f;
    e.FollowObject = true;
    return e;
}

// Looks for this very effect by address, so another effect with the same settings doesn't count.
bool Listed(World& world, const ParticleEffect& e) {
    const auto& list = world.GetSystem<RenderScene>().PlayingEffects();
    return std::find(list.begin(), list.end(), &e) != list.end();
}

/// Steps until `done` or `maxSeconds` of game time; returns the game time taken.
template <class Done>
double StepUntil(World& world, double maxSeconds, Done done) {
    // Reads the world's clock instead of counting steps, so a time scale is taken into account. At
    // scale 0 the limit is never reached and only `done` can end the loop.
    const double start = world.GetTime().GameTime();
    while (!done() && world.GetTime().GameTime() - start < maxSeconds) world.Step(kFrame);
    return world.GetTime().GameTime() - start;
}

TEST(ParticleEffect, PlayedOnceItEndsByItselfAfterEmissionAndLifetime) {
    World world;
    ParticleEffect& fx = world.CreateObject("emoji").AddComponent<ParticleEffect>(Emoji());
    EXPECT_FALSE(fx.IsPlaying());
    EXPECT_FALSE(Listed(world, fx));

    fx.Play();
    EXPECT_TRUE(fx.IsPlaying());
    // The burst is born inside Play itself; no step has run yet.
    EXPECT_EQ(fx.Particles().size(), 1u);
    EXPECT_TRUE(Listed(world, fx));

    // The limit of 5 s only keeps a stuck effect from looping on; the checks below decide whether
    // it ended in time.
    const double took = StepUntil(world, 5.0, [&] { return !fx.IsPlaying(); });
    EXPECT_FALSE(fx.IsPlaying());
    EXPECT_TRUE(fx.Particles().empty());
    EXPECT_FALSE(Listed(world, fx));
    // The one particle lives its second; emission (0.5 s) is over before that.
    EXPECT_NEAR(took, 1.0, 2 * kFrame);
}

TEST(ParticleEffect, RunsInGameTime) {
    World world;
    ParticleEffect& fx = world.CreateObject("emoji").AddComponent<ParticleEffect>(Emoji());
    world.GetTime().SetTimeScale(4.0f);
    fx.Play();
    int frames = 0;
    // The frame limit stops the loop if the effect never ends.
    while (fx.IsPlaying() && frames < 600) {
        world.Step(kFrame);
        ++frames;
    }
    // Each step advances the game by 4/60 s, so the life of 1 s takes 15 steps.
    EXPECT_NEAR(frames, 15, 1);  // 1 s of game time at four times the speed
    world.GetTime().SetTimeScale(0.0f);
    fx.Play();
    for (int i = 0; i < 100; ++i) world.Step(kFrame);
    // Even at scale 0 Play gives birth to the burst. The size must be asserted before the first
    // particle is read.
    ASSERT_EQ(fx.Particles().size(), 1u);
    EXPECT_EQ(fx.Particles()[0].Age, 0.0f) << "a paused game freezes its particles";
}

TEST(ParticleEffect, RateEmitsOverTheDurationAndParticlesAgeAndFade) {
    World world;
    ParticleEmission e;
    e.Rate = 30.0f;
    e.Duration = 1.0f;
    e.Lifetime = 2.0f;
    e.StartColor = {1, 1, 0, 1};
    e.EndColor = {1, 1, 0, 0};
    e.StartSize = 0.2f;
    e.EndSize = 0.6f;
    ParticleEffect& fx = world.CreateObject("sparkle").AddComponent<ParticleEffect>(e);
    fx.Play();
    // The condition is never true, so this simply runs one second, which is the whole emission.
    StepUntil(world, 1.0, [] { return false; });
    EXPECT_FALSE(fx.IsEmitting());
    // 30 per second for 1 s; a birth on the border of a frame may fall to either side.
    EXPECT_NEAR(static_cast<int>(fx.Particles().size()), 30, 1);
    for (const Particle& p : fx.Particles()) {
        const float t = p.Age / p.Lifetime;
        ASSERT_GT(t, 0.0f);
        // The oldest particle has lived about 1 s of its 2, so t ends near 0.5, and the rest is
        // room for a frame. Being above 0 means that even the newest has aged.
        ASSERT_LT(t, 0.55f);
        // Alpha and size run in a straight line over the life: at t = 0.5 the alpha is 0.5 and the
        // size 0.4.
        EXPECT_NEAR(p.Color.a, 1.0f - t, 1e-4f);
        EXPECT_NEAR(p.Size, 0.2f + 0.4f * t, 1e-4f);
    }
}

TEST(ParticleEffect, LoopPlaysUntilStoppedAndStopClearsAtOnce) {
    World world;
    ParticleEmission e;
    e.BurstCount = 4;
    e.Duration = 0.25f;
    e.Loop = true;
    // Longer than the 0.25 s cycle, so the last burst is still alive when the next one comes and
    // the count never has to drop below 4.
    e.Lifetime = 0.3f;
    ParticleEffect& fx = world.CreateObject("sparkle").AddComponent<ParticleEffect>(e);
    fx.Play();
    StepUntil(world, 3.0, [] { return false; });
    EXPECT_TRUE(fx.IsEmitting());
    EXPECT_GE(fx.Particles().size(), 4u) << "each cycle bursts again";
    // Stop removes the living particles and the listing at once, without a step, whereas
    // StopEmitting below only ends new births.
    fx.Stop();
    EXPECT_FALSE(fx.IsPlaying());
    EXPECT_TRUE(fx.Particles().empty());
    EXPECT_FALSE(Listed(world, fx));

    fx.Play();
    fx.StopEmitting();
    EXPECT_TRUE(fx.IsPlaying()) << "the burst's particles finish their lives";
    const double took = StepUntil(world, 3.0, [&] { return !fx.IsPlaying(); });
    // The effect stays alive for the 0.3 s of its burst, and being a loop must not start another
    // cycle.
    EXPECT_NEAR(took, 0.3, 2 * kFrame);
}

TEST(ParticleEffect, HidingTheObjectClearsItAndPlayIsIgnoredWhileHidden) {
    World world;
    SceneObject& o = world.CreateObject("emoji");
    ParticleEffect& fx = o.AddComponent<ParticleEffect>(Emoji());
    fx.Play();
    o.SetActive(false);
    EXPECT_FALSE(fx.IsPlaying());
    EXPECT_FALSE(Listed(world, fx));
    // The call is dropped, not remembered: showing the object below does not start the effect.
    fx.Play();
    EXPECT_FALSE(fx.IsPlaying());
    o.SetActive(true);
    EXPECT_FALSE(fx.IsPlaying()) << "not set to play on enable";
    fx.SetPlayOnEnable(true);
    // Play on enable acts at the moment of enabling, so the object is hidden and shown again to
    // bring that moment about.
    o.SetActive(false);
    o.SetActive(true);
    EXPECT_TRUE(fx.IsPlaying());
}

TEST(ParticleEffect, FollowingParticlesMoveWithTheObjectOthersStayWhereBorn) {
    World world;
    ParticleEmission e = Emoji();
    // Without speed of their own, the particles can only change place through the object.
    e.Speed = 0.0f;
    SceneObject& guest = world.CreateObject("guest");
    ParticleEffect& emoji = guest.AddComponent<ParticleEffect>(e);
    // Only the second effect stays behind; the first must keep following although the same
    // settings are changed here.
    e.FollowObject = false;
    ParticleEffect& burst = guest.AddComponent<ParticleEffect>(e);
    emoji.Play();
    burst.Play();
    // Moved after both bursts were born at x = 0, so the step below separates the two kinds.
    guest.GetTransform().SetPosition({5, 0, 0});
    world.Step(kFrame);
    ASSERT_EQ(emoji.Particles().size(), 1u);
    ASSERT_EQ(burst.Particles().size(), 1u);
    EXPECT_FLOAT_EQ(emoji.Particles()[0].Position.x, 5.0f);
    EXPECT_FLOAT_EQ(burst.Particles()[0].Position.x, 0.0f);
}

TEST(ParticleEffect, LaunchDirectionsStayInsideTheSpreadAndMaxParticlesCaps) {
    World world;
    ParticleEmission e;
    e.BurstCount = 500;
    e.MaxParticles = 200;
    e.Speed = 2.0f;
    e.SpeedVariation = 0.25f;
    // Deliberately not of unit length: the speeds must still lie between 2 × 0.75 = 1.5 and 2 ×
    // 1.25 = 2.5, so the length of the direction must not scale them.
    e.Direction = {0, 0, 3};
    e.SpreadAngle = 30.0f;
    ParticleEffect& fx = world.CreateObject("burst").AddComponent<ParticleEffect>(e);
    fx.Play();
    ASSERT_EQ(fx.Particles().size(), 200u);
    int wide = 0;
    for (const Particle& p : fx.Particles()) {
        const float speed = glm::length(p.Velocity);
        EXPECT_GE(speed, 1.5f - 1e-4f);
        EXPECT_LE(speed, 2.5f + 1e-4f);
        // Rounding can push the ratio just past 1, where acos gives no number, so it is clamped
        // first.
        const float angle = glm::degrees(std::acos(std::clamp(p.Velocity.z / speed, -1.0f, 1.0f)));
        EXPECT_LE(angle, 30.0f + 1e-2f);
        // Counts particles in the outer half of the 30 degree cone; the comparison adds 1 or 0.
        wide += angle > 15.0f;
    }
    EXPECT_GT(wide, 50) << "directions fill the cone, not just its axis";
}

}  // namespace
}  // namespace platform
