/*
 * Checks reading an animator controller from JSON. One test reads a complete controller, builds it
 * and plays it in a small world, watching the pose, the events and the state changes. The other
 * feeds in JSON that parses but has the wrong content, and expects a message that names the place.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "AnimTestWorld.h"
#include "platform/anim/AnimatorJson.h"

using namespace platform;
using namespace platform::testing;
using nlohmann::json;

namespace {
// The bus: drives in along z, lets its guests off at the end of "Start", drives away in "Finish".
const char* kBus = R"({
  "defaultState": "Parked",
  "floats": [ { "name": "BlendPurchase", "default": 0.5 } ],
  "triggers": [ "Walk" ],
  "clips": [
    { "name": "Start", "length": 1.0,
      "tracks": [ { "path": "Body", "property": "localPosition",
                    "keys": [ { "time": 0, "value": [0, 0, -10] }, { "time": 1, "value": [0, 0, 0] } ] },
                  { "path": "Body/Wheel", "property": "active",
                    "keys": [ { "time": 0, "value": true }, { "time": 0.5, "value": false } ] } ],
      "events": [ { "time": 1.0, "function": "EndStart" } ] },
    { "name": "Finish", "length": 0.5, "events": [ { "time": 0.5, "function": "EndFinish" } ] }
  ],
  "states": [
    { "name": "Parked" },
    { "name": "Start", "clip": "Start", "transitions": [ { "to": "Wait", "exitTime": 1 } ] },
    { "name": "Wait", "speed": 1 },
    { "name": "Finish", "clip": "Finish", "speedParameter": "BlendPurchase" }
  ],
  "anyState": [ { "to": "Start", "trigger": "Walk",
                  "conditions": [ { "parameter": "BlendPurchase", "mode": "less", "threshold": 1 } ] } ]
})";
}  // namespace

TEST(AnimatorJson, ReadsAControllerThatPlays) {
    AnimatorController controller;
    std::string error;
    // This covers the reading only; state and clip names are resolved later, when the graph is
    // built from the result.
    ASSERT_TRUE(ReadAnimatorController(json::parse(kBus), controller, error)) << error;
    AnimWorld w;
    Animator& a = w.rig.AddComponent<Animator>(MustBuild(controller));
    a.On("EndStart", [&] { w.log.push_back("EndStart"); });
    a.On("EndFinish", [&] { w.log.push_back("EndFinish"); });
    // The default from the text is in force without any SetFloat. The half speed of "Finish" and
    // the any-state condition below both rest on it.
    EXPECT_EQ(a.GetFloat("BlendPurchase"), 0.5f);

    // "Parked" has no transitions of its own and the any-state one waits for its trigger, so the
    // state is started by hand.
    a.Play("Start", 0, 0.0f);
    w.Steps(5, 0.1);
    // Five steps make 0.5 s of a 1 s slide from z -10 to 0, so the body is at -5. The wheel's
    // second key, also at 0.5 s, has just switched it off.
    EXPECT_NEAR(w.body.GetTransform().LocalPosition().z, -5.0f, 1e-4f);
    EXPECT_FALSE(w.wheel.ActiveSelf());
    w.Steps(5, 0.1);
    // The full second is over: the event at the clip's end fired once, and the exit time of 1 led
    // on to "Wait".
    EXPECT_EQ(w.log, std::vector<std::string>{"EndStart"});
    EXPECT_TRUE(a.IsInState("Wait"));

    a.Play("Finish", 0, 0.0f);
    w.Steps(9, 0.1);  // at half speed from the parameter: 0.45 of 0.5 s
    EXPECT_EQ(w.log.size(), 1u);
    // The tenth step brings the clip to 10 * 0.1 * 0.5 = 0.5 s, its end, where the event sits.
    w.Steps(1, 0.1);
    EXPECT_EQ(w.log.back(), "EndFinish");

    // "Finish" lists no transitions, so only the any-state one can leave it. It needs the trigger
    // and also BlendPurchase below 1, which 0.5 meets.
    a.SetTrigger("Walk");
    w.Steps(1, 0.1);
    EXPECT_TRUE(a.IsInState("Start"));
}

TEST(AnimatorJson, MistakesNameTheirPlace) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Several texts have no states at all, and the expected message still points at the mistake
    // inside the clip or transition.
    const Case cases[] = {
        {R"([1, 2])", "must be an object"},
        {R"({"states": [{"name": "A", "lenght": 2}]})", "states[0].lenght: unknown key"},
        {R"({"states": [{"clip": "A"}]})", "states[0].name: is missing"},
        {R"({"states": {"name": "A"}})", "states: must be a list"},
        {R"({"clips": [{"name": "A", "length": "long"}]})", "clips[0].length: must be a number"},
        {R"({"clips": [{"name": "A", "loop": 1}]})", "clips[0].loop: must be true or false"},
        {R"({"clips": [{"name": "A", "tracks": [{"property": "position", "keys": []}]}]})",
         "clips[0].tracks[0].property: \"position\" is not a track property (localPosition, localRotation, "
         "localEulerAngles, localScale, active, alpha)"},
        {R"({"clips": [{"name": "A", "tracks": [{"property": "alpha", "keys": [{"time": 0, "value": [1]}]}]}]})",
         "clips[0].tracks[0].keys[0].value: must be a number from 0 to 1"},
        {R"({"clips": [{"name": "A", "tracks": [{"property": "localRotation",
              "keys": [{"time": 0, "value": [0, 0, 1]}]}]}]})",
         "clips[0].tracks[0].keys[0].value: must be a list of 4 numbers [x, y, z, w]"},
        {R"({"clips": [{"name": "A", "tracks": [{"property": "active", "keys": [{"value": true}]}]}]})",
         "clips[0].tracks[0].keys[0].time: is missing"},
        {R"({"clips": [{"name": "A", "events": [{"time": 1}]}]})", "clips[0].events[0].function: is missing"},
        {R"({"anyState": [{"to": "A", "conditions": [{"parameter": "p", "mode": "above"}]}]})",
         "anyState[0].conditions[0].mode: must be \"greater\" or \"less\""},
        {R"({"triggers": ["Walk", 3]})", "triggers[1]: must be a text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        AnimatorController controller;
        std::string error;
        // json::parse throws on malformed text, so every entry in the table has to be well-formed
        // JSON; "[1, 2]" parses and is refused only for not being an object.
        EXPECT_FALSE(ReadAnimatorController(json::parse(c.text), controller, error));
        EXPECT_EQ(error, c.message);
    }
}
