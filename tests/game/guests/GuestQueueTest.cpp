// A guest held in a queue: standing, facing where it will walk, and its sad emoji.
#include <gtest/gtest.h>

#include "GuestFixture.h"
#include "platform/render/ParticleEffect.h"
#include "platform/services/Random.h"

using namespace game;
using namespace game::testing;

namespace {

struct Queue : GuestFixture {
    Guest* g = nullptr;
    glm::vec3 start{0.0f};

    /// A guest behind attraction 0, so that its path to the entrance turns round the body.
    void StartWalker() {
        Start();
        ASSERT_FALSE(HasFatalFailure());
        start = AttractionAt(0)->Object().GetTransform().Position() + glm::vec3(0.0f, 0.0f, 5.0f);
        g = MakeHeldGuest(1, start);
        g->SetCurrentIndex(0);
        g->Activate();
        Frames(5);
        ASSERT_TRUE(Walking(g));
    }
    platform::ParticleEffect* Sad() const { return g->_sadEmoji[0].Get(); }
    /// Holds the guest for `frames` frames, then releases it for one; whether the sad emoji showed.
    bool Spell(int frames) {
        g->SetIsFirstInQueue(true);
        Frames(frames);
        const bool shown = Sad()->IsPlaying();
        g->SetIsFirstInQueue(false);
        Frames(1);
        AgentOf(g)->Warp(start);  // each spell from the same place, so the walk never ends
        return shown;
    }
};

}  // namespace

TEST_F(Queue, AHeldGuestStandsFacingTheNextCornerAndWalksOnWhenReleased) {
    StartWalker();
    ASSERT_FALSE(HasFatalFailure());
    g->SetIsFirstInQueue(true);
    Frames(1);
    const std::span<const glm::vec3> corners = AgentOf(g)->PathCorners();
    ASSERT_GE(corners.size(), 3u) << "the path turns round the body";
    const glm::vec3 position = PositionOf(g);
    const glm::vec3 towardsCorner =
        glm::normalize(glm::vec3(corners[1].x - position.x, 0.0f, corners[1].z - position.z));
    const glm::vec3 towardsEntrance =
        glm::normalize(glm::vec3(EntranceOf(0).x - position.x, 0.0f, EntranceOf(0).z - position.z));
    ASSERT_LT(glm::dot(towardsCorner, towardsEntrance), 0.95f)
        << "corner and entrance lie in different directions";

    Frames(10);
    EXPECT_FALSE(Walking(g));
    EXPECT_EQ(AgentOf(g)->Speed(), 0.0f);
    EXPECT_EQ(AnimatorState(g), "Idle");
    EXPECT_LT(FlatDistance(PositionOf(g), position), 1e-4f) << "stands still";
    const glm::vec3 forward = g->GetTransform().Forward();
    EXPECT_GT(glm::dot(glm::normalize(glm::vec3(forward.x, 0.0f, forward.z)), towardsCorner), 0.999f);
    EXPECT_NEAR(forward.y, 0.0f, 1e-5f) << "turned about the vertical axis only";
    EXPECT_LT(FlatDistance(AgentOf(g)->Destination(), EntranceOf(0)), 0.1f) << "the destination stays";

    g->SetIsFirstInQueue(false);
    Frames(2);
    EXPECT_EQ(AgentOf(g)->Speed(), design.guestSpeed);
    EXPECT_EQ(AnimatorState(g), "Walk");
    EXPECT_GT(FlatDistance(PositionOf(g), position), 0.05f);
}

TEST_F(Queue, AShortHoldNeverShowsTheSadEmoji) {
    StartWalker();
    ASSERT_FALSE(HasFatalFailure());
    // 0.33 s against a delay of 0.5 s; the walk after each release outlasts the delay too.
    for (int spell = 0; spell < 40; ++spell) {
        ASSERT_FALSE(Spell(20)) << "spell " << spell;
        Frames(40);
        ASSERT_FALSE(Sad()->IsPlaying()) << "a stopped routine played after the hold, spell " << spell;
    }
}

TEST_F(Queue, AboutOneLongHoldInThreeShowsTheSadEmojiWhichStopsWithTheHold) {
    StartWalker();
    ASSERT_FALSE(HasFatalFailure());
    world.GetSystem<platform::Random>().Seed(7);
    int shown = 0;
    constexpr int Spells = 300;
    for (int spell = 0; spell < Spells; ++spell) {
        if (Spell(40)) {
            ++shown;
            EXPECT_FALSE(Sad()->IsPlaying()) << "the release stops the effect, spell " << spell;
        }
    }
    // Expected 100; the bounds are beyond four standard deviations (8.2).
    EXPECT_GT(shown, 65);
    EXPECT_LT(shown, 135);
}

TEST_F(Queue, AnEmptySadListShowsNothingAndHoldsAsUsual) {
    Build();
    TemplateGuest()->_sadEmoji.clear();
    Start();
    ASSERT_FALSE(HasFatalFailure());
    Guest* held = MakeHeldGuest(1, EntranceOf(0) + glm::vec3(-4.0f, 0.0f, 0.0f));
    held->Activate();
    held->SetIsFirstInQueue(true);
    Frames(60);
    EXPECT_FALSE(Walking(held));
    held->SetIsFirstInQueue(false);
    Frames(2);
    EXPECT_TRUE(Walking(held));
}

// Content graphs need not re-enter a state from itself; a trigger set while in its own state then stays
// set. The figure must still keep to one state through a spell, its clip playing on rather than starting
// over every frame.
TEST_F(Queue, AFigureKeepsToOneStateThroughASpellWhenItsGraphDoesNotReEnterStates) {
    Build();
    platform::AnimatorController c;
    c.states.push_back({"Idle", "", 1.0f, "", {}});
    c.states.push_back({"Walk", "", 1.0f, "", {}});
    for (const char* name : {"Idle", "Walk"}) {
        platform::AnimatorTransition t;
        t.to = name;
        t.trigger = name;
        t.canTransitionToSelf = false;
        c.anyState.push_back(t);
    }
    c.triggers = {"Idle", "Walk"};
    c.defaultState = "Idle";
    TemplateGuest()->GetComponent<platform::Animator>()->SetGraph(BuildGraph(c));
    StartWalker();
    ASSERT_FALSE(HasFatalFailure());
    const platform::Animator* animator = g->GetComponent<platform::Animator>();

    // From the first frame of a spell the state is the spell's, and its time runs on from frame to frame.
    auto expectSteady = [&](std::string_view state, const char* spell) {
        world.Step(kFrame);
        ASSERT_EQ(animator->CurrentStateName(), state) << spell << ", first frame";
        double before = animator->StateTime();
        for (int i = 0; i < 20; ++i) {
            world.Step(kFrame);
            ASSERT_EQ(animator->CurrentStateName(), state) << spell << ", frame " << i;
            ASSERT_GT(animator->StateTime(), before) << spell << ", frame " << i;
            before = animator->StateTime();
        }
    };
    expectSteady("Walk", "walking");
    g->SetIsFirstInQueue(true);
    expectSteady("Idle", "held");
    g->SetIsFirstInQueue(false);
    expectSteady("Walk", "walking again");
}
