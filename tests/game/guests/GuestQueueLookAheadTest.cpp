// The frame's queue look-ahead over a crowd in the fixture park: trying the body met last first, alone,
// is only a shortcut (a guest is held exactly when the full search holds it), and the pass reads
// nothing but its rows and the colliders (the same answers worked out again from them).
//
// One case is left to the search: a guest whose centre stands inside two other bodies, of which one
// lets it go on and the other holds it. The search's front ray names one body it starts in, so it may
// let the guest go where the body met last holds it; such a guest is held again next frame.
#include <gtest/gtest.h>

#include "GuestFixture.h"
#include "game/guests/GuestLookAhead.h"
#include "platform/physics/Physics.h"
#include "platform/services/Random.h"

using namespace game;
using namespace game::testing;

namespace {

struct LookAheadCrowd : GuestFixture {
    GuestLookAhead& LookAhead() { return world.GetSystem<GuestLookAhead>(); }

    /// Bodies of other guests that the point at the guest's centre, at the rays' height, stands inside.
    int BodiesAtCentre(const GuestLookAhead& look, std::size_t slot) {
        const GuestLookAhead::Row& me = look.RowAt(slot);
        const glm::vec3 centre(me.position.x, me.from.y, me.position.z);
        const platform::PhysicsWorld& colliders = world.GetSystem<platform::Physics>().Colliders();
        const glm::vec3 step(1.0f, 0.0f, 0.0f);
        int inside = 0;
        for (std::size_t other = 0; other < look.RowCount(); ++other) {
            const platform::ColliderId body = look.RowAt(other).collider;
            if (other == slot || !body.IsValid())
                continue;
            inside += colliders.RayHits(body, centre, step, 1e-3f, platform::AllLayers,
                                        platform::StartInside::Hits) &&
                      !colliders.RayHits(body, centre, step, 1e-3f, platform::AllLayers,
                                         platform::StartInside::Ignored);
        }
        return inside;
    }

    /// `count` guests over the fixture park's road, each bound for one of its rides.
    void SpreadCrowd(int count) {
        platform::Random& random = world.GetSystem<platform::Random>();
        const auto bus = Park()->_bus;
        Park()->_bus.Reset();  // they walk straight off, not one by one off the bus
        for (int i = 0; i < count; ++i) {
            Guest* g = Spawner()->CreateGuestBus(1, 0, true);
            g->GetTransform().SetPosition({random.Range(-20.0f, 68.0f), 0.0f, random.Range(-26.0f, 4.0f)});
            g->SetCurrentIndex(random.Range(0, 3));
            g->Activate();
        }
        Park()->_bus = bus;
    }
};

}  // namespace

TEST_F(LookAheadCrowd, TheBodyMetLastIsAShortcutAndTheAnswersComeFromTheRowsAlone) {
    design.waitTime = 1000.0f;  // lines form and stay
    SaveIndices(2, 0);
    Start();
    ASSERT_FALSE(HasFatalFailure());
    SpreadCrowd(1500);

    int compared = 0, heldByLast = 0, heldInFront = 0, leftToTheSearch = 0;
    for (int round = 0; round < 8; ++round) {
        Frames(40);
        // A copy and a pass of its own between two frames: the rows and answers are those of now.
        GuestLookAhead& look = LookAhead();
        look.Advance(world);
        for (std::size_t slot = 0; slot < look.RowCount(); ++slot) {
            const GuestLookAhead::Row& row = look.RowAt(slot);
            const GuestLookAhead::Answer& answer = look.AnswerAt(slot);
            if (!answer.looked)
                continue;
            const auto self = static_cast<std::int32_t>(slot);
            GuestLookAhead::Answer again;
            look.LookAgain(row, self, again);
            EXPECT_EQ(again.held, answer.held) << "slot " << slot;
            EXPECT_EQ(again.blocker, answer.blocker) << "slot " << slot;
            EXPECT_EQ(again.passing, answer.passing) << "slot " << slot;

            // Cold: no body met before, so every ray walks the grid.
            GuestLookAhead::Row cold = row;
            cold.lastBlocker = {};
            cold.lastHitRay = 0;
            GuestLookAhead::Answer full;
            look.LookAgain(cold, self, full);
            if (full.held != answer.held) {
                EXPECT_TRUE(answer.held && answer.lastHitRay == 6 && BodiesAtCentre(look, slot) >= 2)
                    << "slot " << slot << ": the shortcut changed whether it is held";
                ++leftToTheSearch;
            }
            ++compared;
            heldByLast += answer.held && row.lastBlocker.IsValid() && answer.lastBlocker == row.lastBlocker;
            heldInFront += answer.held && answer.lastHitRay == 6;
        }
    }
    EXPECT_GT(compared, 8 * 1000);
    EXPECT_LT(leftToTheSearch, compared / 1000) << "centres inside two other bodies are rare";
    EXPECT_GT(heldByLast, 1000) << "most held guests are still held by the body they met last";
    EXPECT_GT(heldInFront, 0) << "some are held by a body at their own front";
}
