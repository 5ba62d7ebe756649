// Guests in each other's way: two flows meeting head-on both get through, a guest still turning towards
// its way does not walk into the one in front, one held by a guest bound elsewhere walks on past it in the
// end, and two guests let out on one spot part instead of walking as one.
#include <gtest/gtest.h>

#include "GuestFixture.h"
#include "platform/jobs/JobSystem.h"

using namespace game;
using namespace game::testing;

namespace {

struct Way : GuestFixture {
    /// Guests on the road in front of the first two rides (z of both entrances), heading for `ride`.
    Guest* Walker(int ride, float x, float yawDegrees) {
        Guest* g = MakeHeldGuest(1, glm::vec3(x, 0.0f, EntranceOf(0).z));
        g->GetTransform().SetRotation(glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0.0f, 1.0f, 0.0f)));
        g->SetCurrentIndex(ride);
        return g;
    }
    static float Apart(const Guest* a, const Guest* b) { return FlatDistance(PositionOf(a), PositionOf(b)); }
    /// Two bodies closer than this stand inside each other. [Units: m]
    float BodyWidth() const { return 2.0f * TemplateGuest()->_collider->Shape().Radius; }
};

}  // namespace

// Three guests bound for the first ride walk west along the road while three bound for the second walk
// east on the same line: the fronts meet and hold each other, and without giving way both flows would
// stand there for good. Every guest gets to its ride.
TEST_F(Way, TwoFlowsMeetingHeadOnBothGetThrough) {
    SaveIndices(1, 0);
    Start();
    ASSERT_FALSE(HasFatalFailure());
    const float middle = (EntranceOf(0).x + EntranceOf(1).x) * 0.5f;
    std::vector<Guest*> west, east;
    for (int i = 0; i < 3; ++i) {
        west.push_back(Walker(0, middle + 3.0f + 1.5f * static_cast<float>(i), -90.0f));
        east.push_back(Walker(1, middle - 3.0f - 1.5f * static_cast<float>(i), 90.0f));
    }
    for (int i = 0; i < 3; ++i) {
        west[static_cast<std::size_t>(i)]->Activate();
        east[static_cast<std::size_t>(i)]->Activate();
    }

    bool heldFaceToFace = false;
    auto ridden = [&] {
        for (const Guest* g : west) heldFaceToFace |= !Walking(g) && Apart(g, east.front()) < 1.6f;
        for (const Guest* g : west)
            if (g->CurrentIndex() == 0 && !Riding(g))
                return false;
        for (const Guest* g : east)
            if (g->CurrentIndex() == 1 && !Riding(g))
                return false;
        return true;
    };
    EXPECT_TRUE(StepUntil(ridden, 60 * 30)) << "a flow stands where the two met";
    EXPECT_TRUE(heldFaceToFace) << "the fronts met and held each other first";
}

// A guest let out facing aside turns towards its way in a few frames, its body already walking there:
// it looks that way too, so it stops behind the guest standing in front instead of walking into it.
TEST_F(Way, AGuestStillTurningStopsBehindTheOneInFront) {
    SaveIndices(1, 0);
    Start();
    ASSERT_FALSE(HasFatalFailure());
    const float x = (EntranceOf(0).x + EntranceOf(1).x) * 0.5f;
    Guest* front = Walker(0, x, -90.0f);
    front->Activate();
    front->SetIsFirstInQueue(true);  // held where it stands
    Frames(2);
    Guest* turning = Walker(0, PositionOf(front).x + 1.0f, 0.0f);  // facing aside, its way due west
    turning->Activate();
    float closest = Apart(turning, front);
    for (int f = 0; f < 60; ++f) {
        Frames(1);
        closest = std::min(closest, Apart(turning, front));
    }
    EXPECT_GT(closest, BodyWidth()) << "walked into the guest in front";
    EXPECT_GT(PositionOf(turning).x, PositionOf(front).x) << "still behind it";
    EXPECT_FALSE(Walking(turning));
}

// Two guests let out on one spot bound the same way: the first in the order of way goes on, the other
// waits until it has moved off and then follows at the rays' distance; neither walks as one with the
// other, and both ride.
TEST_F(Way, TwoGuestsOnOneSpotPartAndBothRide) {
    SaveIndices(1, 0);
    Start();
    ASSERT_FALSE(HasFatalFailure());
    const float x = EntranceOf(0).x + 6.0f;
    Guest* a = Walker(0, x, -90.0f);
    Guest* b = Walker(0, x, -90.0f);
    ASSERT_EQ(PositionOf(a), PositionOf(b));
    a->Activate();
    b->Activate();
    Frames(30);
    EXPECT_GT(Apart(a, b), BodyWidth()) << "they walk as one";
    EXPECT_TRUE(StepUntil([&] { return a->CurrentIndex() == 1 && b->CurrentIndex() == 1; }, 60 * 10))
        << "both rode";
}

// A guest bound for the first ride meets one bound for the second that stands in its way (held at the
// head of a line): it gives way a second at a time, standing, and after each walks on a step, until it
// passes by. Frame after frame of such a second its tick changes nothing but the time it has been held,
// so a tick that skipped that too would leave it standing for good.
TEST_F(Way, AGuestHeldByOneBoundElsewhereWalksOnPastIt) {
    world.GetSystem<platform::JobSystem>().SetThreadCount(2);  // the look-ahead looks for steady ticks
    SaveIndices(1, 0);
    Start();
    ASSERT_FALSE(HasFatalFailure());
    const float x = (EntranceOf(0).x + EntranceOf(1).x) * 0.5f;
    // Figures whose state keeps its trigger set, so that a held guest's tick can change nothing at all.
    auto keepingTriggers = [](Guest* g) {
        g->GetComponent<platform::Animator>()->SetGraph(GuestGraph(false));
        return g;
    };
    Guest* standing = keepingTriggers(Walker(1, x, -90.0f));
    standing->Activate();
    standing->SetIsFirstInQueue(true);  // held where it stands
    Frames(2);
    Guest* walker = keepingTriggers(Walker(0, x + 3.0f, -90.0f));  // its way due west, through the other
    walker->Activate();
    int heldFrames = 0;
    auto passed = [&] {
        heldFrames += !Walking(walker);
        return PositionOf(walker).x < PositionOf(standing).x - BodyWidth();
    };
    EXPECT_TRUE(StepUntil(passed, 60 * 15)) << "still held by the guest bound elsewhere";
    EXPECT_GE(heldFrames, 60) << "it gave way for a second at least first";
}
