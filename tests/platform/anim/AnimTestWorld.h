#pragma once
// A world with an animated object ("rig" with children Body and Body/Wheel), helpers to build graphs in
// code, and a log of animation events.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorGraph.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"

namespace platform::testing {

inline std::shared_ptr<const AnimatorGraph> MustBuild(const AnimatorController& controller) {
    std::string error;
    auto graph = AnimatorGraph::Build(controller, error);
    EXPECT_TRUE(graph) << error;
    return graph;
}

inline AnimationClip Clip(std::string name, float length, bool loop, std::vector<AnimationEvent> events = {},
                          std::vector<AnimationTrack> tracks = {}) {
    AnimationClip c;
    c.name = std::move(name);
    c.length = length;
    c.loop = loop;
    c.events = std::move(events);
    c.tracks = std::move(tracks);
    return c;
}

inline AnimatorState State(std::string name, std::string clip,
                           std::vector<AnimatorTransition> transitions = {}) {
    AnimatorState s;
    s.name = std::move(name);
    s.clip = std::move(clip);
    s.transitions = std::move(transitions);
    return s;
}

inline AnimatorTransition OnTrigger(std::string to, std::string trigger) {
    AnimatorTransition t;
    t.to = std::move(to);
    t.trigger = std::move(trigger);
    return t;
}

inline AnimatorTransition AtExit(std::string to, float exitTime = 1.0f) {
    AnimatorTransition t;
    t.to = std::move(to);
    t.exitTime = exitTime;
    return t;
}

struct AnimWorld {
    World world;
    SceneObject& rig = world.CreateObject("rig");
    SceneObject& body = world.CreateObject("Body", &rig);
    SceneObject& wheel = world.CreateObject("Wheel", &body);
    std::vector<std::string> log;

    /// Adds an animator for `controller` to the rig, with a handler that logs each named event.
    Animator& Add(const AnimatorController& controller, std::vector<std::string> events) {
        Animator& a = rig.AddComponent<Animator>(MustBuild(controller));
        for (const std::string& name : events) a.On(name, [this, name] { log.push_back(name); });
        return a;
    }
    void Steps(int n, double dt) {
        for (int i = 0; i < n; ++i) world.Step(dt);
    }
};

/// An animated world with a main camera 10 m behind the rig, looking at it or away from it.
struct CullWorld : AnimWorld {
    Camera& camera;
    CullWorld() : camera(world.CreateObject("camera").AddComponent<Camera>()) {
        camera.SetClipPlanes(0.5f, 100.0f);
        Look(true);
    }
    /// Points the camera at the rig (standing at the origin) or away from it.
    void Look(bool atRig) {
        Transform& t = camera.GetTransform();
        t.SetPosition({0.0f, 2.0f, -10.0f});
        t.LookAt(atRig ? glm::vec3(0.0f) : glm::vec3(0.0f, 2.0f, -20.0f));
    }
};

}  // namespace platform::testing
