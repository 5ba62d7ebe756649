/*
 * Checks how AnimatorGraph::Build turns a plain controller description into a graph, or refuses it
 * with an error text. Both tests start from the same small valid controller. The first reads
 * indices and a clip length back from the built graph; the second spoils one thing per case and
 * compares the whole message.
 */
#include <gtest/gtest.h>

#include "AnimTestWorld.h"

using namespace platform;
using namespace platform::testing;

namespace {
// Must build without error as it stands, since each mistake case changes it and expects only that
// mistake's message. The cases edit by index, so reordering clips, states or keys here breaks
// them.
AnimatorController Valid() {
    AnimatorController c;
    // Event and last key both sit at 2.0 s, exactly the clip's length, which is still allowed; the
    // case with an event at 2.5 s is not.
    c.clips = {Clip("Start", 2.0f, false, {{2.0f, "EndStart"}},
                    {{"Body", TrackProperty::LocalPosition, {{0.0f, {0, 0, 0, 0}}, {2.0f, {1, 0, 0, 0}}}}}),
               Clip("Idle", 0.0f, true, {{0.5f, "Tick"}})};
    c.states = {State("Start", "Start", {AtExit("Idle")}), State("Idle", "Idle")};
    return c;
}
}  // namespace

TEST(AnimatorGraph, CompilesNamesAndSettlesLengths) {
    std::string error;
    AnimatorController c = Valid();
    c.anyState = {OnTrigger("Start", "Again")};
    auto g = AnimatorGraph::Build(c, error);
    ASSERT_TRUE(g) << error;
    EXPECT_EQ(g->DefaultState(), 0);
    EXPECT_EQ(g->FindState("Idle"), 1);
    EXPECT_EQ(g->States()[0].transitions[0].to, 1);
    EXPECT_EQ(g->FindTrigger("Again"), 0) << "triggers named by transitions need not be declared";
    EXPECT_FLOAT_EQ(g->Clips()[1].length, 0.5f) << "a length of 0 takes the last event or key";
}

TEST(AnimatorGraph, MistakesAreReportedWithTheirPlace) {
    struct Case {
        const char* name;
        void (*edit)(AnimatorController&);
        const char* message;
    };
    const Case cases[] = {
        {"no states", [](AnimatorController& c) { c.states.clear(); }, "states: at least 1 state is needed"},
        {"unknown target", [](AnimatorController& c) { c.states[0].transitions[0].to = "Idel"; },
         "states[0].transitions[0].to: no state named \"Idel\""},
        {"unknown clip", [](AnimatorController& c) { c.states[1].clip = "Walk"; },
         "states[1].clip: no clip named \"Walk\""},
        {"duplicate state", [](AnimatorController& c) { c.states[1].name = "Start"; },
         "states[1].name: a second state named \"Start\""},
        {"transition that never fires or always fires",
         [](AnimatorController& c) { c.states[0].transitions[0].exitTime.reset(); },
         "states[0].transitions[0]: a transition needs a trigger, an exit time or a condition"},
        {"event after the end", [](AnimatorController& c) { c.clips[0].events[0].time = 2.5f; },
         "clips[0].events[0].time: 2.500000 s is beyond the clip's length of 2.000000 s"},
        {"event without operation", [](AnimatorController& c) { c.clips[0].events[0].function.clear(); },
         "clips[0].events[0].function: an event needs the name of the operation it calls"},
        {"keys out of order", [](AnimatorController& c) { c.clips[0].tracks[0].keys[1].time = -1.0f; },
         "clips[0].tracks[0].keys[1].time: must be a number of seconds >= 0"},
        {"keys reversed",
         [](AnimatorController& c) {
             // Both keys move: with the first left at 0, a second key at 1.0 would still be in
             // order. At 1.5 and 1.0 they are reversed, yet both stay inside the 2 s clip.
             c.clips[0].tracks[0].keys[0].time = 1.5f;
             c.clips[0].tracks[0].keys[1].time = 1.0f;
         },
         "clips[0].tracks[0].keys[1].time: keys must be in time order"},
        {"negative speed", [](AnimatorController& c) { c.states[1].speed = -1.0f; },
         "states[1].speed: must be a number >= 0"},
        {"unknown default", [](AnimatorController& c) { c.defaultState = "Sleep"; },
         "defaultState: no state named \"Sleep\""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A fresh controller for each case, so that edits do not pile up.
        AnimatorController c = Valid();
        k.edit(c);
        std::string error;
        EXPECT_EQ(AnimatorGraph::Build(c, error), nullptr);
        EXPECT_EQ(error, k.message);
    }
}
