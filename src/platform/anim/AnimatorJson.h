#pragma once
// The JSON form of an animator controller, for the content loader:
//
//   { "defaultState": "Start",
//     "floats": [ { "name": "BlendPurchase", "default": 0 } ],
//     "triggers": [ "Walk", "Idle" ],
//     "clips": [ { "name": "Start", "length": 2.0, "loop": false,
//                  "tracks": [ { "path": "Body", "property": "localPosition",
//                                "keys": [ { "time": 0, "value": [0, 0, -8] }, { "time": 2, "value": [0, 0,
//                                0] } ] } ],
//                  "events": [ { "time": 2.0, "function": "EndStart" } ] } ],
//     "states": [ { "name": "Start", "clip": "Start", "speed": 1, "speedParameter": "",
//                   "transitions": [ { "to": "Idle", "exitTime": 1 } ] } ],
//     "anyState": [ { "to": "Walk", "trigger": "Walk", "canTransitionToSelf": false } ] }
//
// Track properties: "localPosition", "localScale" and "localEulerAngles" (degrees) take [x, y, z];
// "localRotation" takes a quaternion [x, y, z, w]; "active" takes true or false; "alpha" (a widget's
// opacity with everything under it) takes a number from 0 to 1. A transition may also have
// "offset" (normalized start time in the state it enters) and "conditions":
// [ { "parameter": "Speed", "mode": "greater" | "less", "threshold": 0.5 } ]. Every key but the names is
// optional; unknown keys are mistakes, so that a misspelt one is not silently ignored.
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/anim/AnimatorController.h"

namespace platform {

/// Fills `out` from `json`. On a mistake returns false and sets `error` to one line naming the place
/// inside `json`, e.g. `clips[0].events[1].time: must be a number`; the caller prefixes the file and the
/// path of `json` within it.
bool ReadAnimatorController(const nlohmann::json& json, AnimatorController& out, std::string& error);

}  // namespace platform
