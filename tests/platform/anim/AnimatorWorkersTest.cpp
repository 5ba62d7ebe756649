// Self-contained figures (culled, no event handlers, no on/off tracks) advance on the workers, settled or
// not, between the animators that stay on the game's thread. The park must come out the same, frame by
// frame, for any number of threads, and a handler of an animator made earlier must reach a figure made
// later in the same frame, one made before it in the next, as when they all advance one after the other.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AnimTestWorld.h"
#include "platform/jobs/JobSystem.h"

using namespace platform;
using namespace platform::testing;

namespace {

AnimationTrack Slide(float length) {
    AnimationTrack t;
    t.path = "Body";
    t.property = TrackProperty::LocalPosition;
    t.keys = {{0.0f, {0, 0, 0, 0}}, {length, {1, 0.5f, 0, 0}}};
    return t;
}

/// A walk that a "go" trigger turns into a short stop, which walks on at its end.
AnimatorController Walker() {
    AnimatorController c;
    c.clips = {Clip("Walk", 0.7f, true, {}, {Slide(0.7f)}), Clip("Stop", 0.3f, false, {}, {Slide(0.3f)})};
    c.states = {State("Walk", "Walk", {OnTrigger("Stop", "go")}), State("Stop", "Stop", {AtExit("Walk")})};
    c.triggers = {"go"};
    return c;
}

/// A loop calling "ping" once a round.
AnimatorController Pinger() {
    AnimatorController c;
    c.clips = {Clip("Ping", 0.5f, true, {{0.25f, "ping"}})};
    c.states = {State("Ping", "Ping")};
    return c;
}

double Delta(int frame) {
    return frame % 13 == 7 ? 0.09 : 1.0 / 60.0;
}

struct Figure {
    SceneObject* root = nullptr;
    SceneObject* body = nullptr;
    Animator* animator = nullptr;
};

struct Park {
    World world;
    std::vector<Figure> figures;
    Figure early, late;
    SceneObject* cart = nullptr;
    std::vector<int> pingFrames;
    int frame = 0;

    /// A culled walker standing at `at`, under `parent` when given.
    Figure MakeFigure(glm::vec3 at, SceneObject* parent = nullptr) {
        Figure f;
        f.root = &world.CreateObject("figure", parent);
        f.root->GetTransform().SetLocalPosition(at);
        f.body = &world.CreateObject("Body", f.root);
        f.animator = &f.root->AddComponent<Animator>(MustBuild(Walker()));
        f.animator->SetCulling(f.body, 1.0f);
        return f;
    }

    explicit Park(int threads) {
        world.GetSystem<JobSystem>().SetThreadCount(threads);
        Camera& camera = world.CreateObject("camera").AddComponent<Camera>();
        camera.SetClipPlanes(0.5f, 100.0f);
        camera.GetTransform().SetPosition({0.0f, 2.0f, -10.0f});
        camera.GetTransform().LookAt(glm::vec3(0.0f));

        early = MakeFigure({0, 0, 0});
        // An animator with a handler: it stays on the game's thread, and its "ping" starts a stop of the
        // figure made before it and of the one made after the crowd.
        Animator& pinger = world.CreateObject("pinger").AddComponent<Animator>(MustBuild(Pinger()));
        pinger.On("ping", [this] {
            pingFrames.push_back(frame);
            early.animator->SetTrigger("go");
            late.animator->SetTrigger("go");
        });
        // A crowd across the view and beyond it; some with their figure hidden, some on a cart that
        // moves every frame (their culling test reads a pose the cart's move made stale).
        cart = &world.CreateObject("cart");
        for (int i = 0; i < 600; ++i) {
            const glm::vec3 at{static_cast<float>(i % 40) * 3.0f - 60.0f, 0.0f,
                               static_cast<float>(i / 40) * 4.0f};
            Figure f = MakeFigure(at, i % 9 == 4 ? cart : nullptr);
            if (i % 7 == 3)
                f.body->SetActive(false);
            if (i % 50 == 25)
                f.animator->SetTrigger("go");
            figures.push_back(f);
        }
        late = MakeFigure({1, 0, 0});
        // One more on the game's thread after the crowd.
        world.CreateObject("tail").AddComponent<Animator>(MustBuild(Pinger())).On("ping", [] {});
    }

    /// Each figure's state, state time to the bit, whether it was posed, and its body's pose.
    std::string Snapshot() const {
        std::string out;
        auto add = [&](const Figure& f) {
            const double t = f.animator->StateTime();
            char bits[sizeof t];
            std::memcpy(bits, &t, sizeof t);
            out.append(f.animator->CurrentStateName());
            out.append(bits, sizeof bits);
            out.push_back(f.animator->WasPosed() ? 'P' : '-');
            const glm::vec3 p = f.body->GetTransform().LocalPosition();
            out.append(reinterpret_cast<const char*>(&p), sizeof p);
        };
        add(early);
        for (const Figure& f : figures) add(f);
        add(late);
        return out;
    }

    void Step() {
        cart->GetTransform().SetPosition({0.0f, 0.0f, 0.05f * static_cast<float>(frame % 40)});
        world.Step(Delta(frame));
        ++frame;
    }
};

TEST(AnimatorWorkers, FiguresOnTheWorkersAdvanceAsOneAfterTheOtherForAnyNumberOfThreads) {
    constexpr int kFrames = 240;
    Park one(1);
    std::vector<std::string> frames;
    std::vector<std::string> earlyStates, lateStates;
    int posed = 0, settled = 0;
    for (int f = 0; f < kFrames; ++f) {
        one.Step();
        frames.push_back(one.Snapshot());
        earlyStates.emplace_back(one.early.animator->CurrentStateName());
        lateStates.emplace_back(one.late.animator->CurrentStateName());
        for (const Figure& fig : one.figures) {
            posed += fig.animator->WasPosed();
            settled += fig.animator->IsSettled();
        }
    }
    ASSERT_GT(posed, 0) << "some figures are in view, so posing is compared";
    ASSERT_GT(settled, 0) << "some figures settle, so counted-on clocks are compared";

    // The handler's trigger: the figure made after the pinger stops in the frame of the ping, the one
    // made before it in the frame after.
    ASSERT_GE(one.pingFrames.size(), 3u);
    for (int ping : one.pingFrames) {
        if (ping + 1 >= kFrames)
            continue;
        EXPECT_EQ(lateStates[static_cast<std::size_t>(ping)], "Stop") << "frame " << ping;
        EXPECT_EQ(earlyStates[static_cast<std::size_t>(ping)], "Walk") << "frame " << ping;
        EXPECT_EQ(earlyStates[static_cast<std::size_t>(ping) + 1], "Stop") << "frame " << ping;
    }

    for (int threads : {4, 8}) {
        Park many(threads);
        for (int f = 0; f < kFrames; ++f) {
            many.Step();
            ASSERT_EQ(many.Snapshot(), frames[static_cast<std::size_t>(f)])
                << threads << " threads, frame " << f;
        }
        EXPECT_EQ(many.pingFrames, one.pingFrames);
    }
}

}  // namespace
