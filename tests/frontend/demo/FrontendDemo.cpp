// Opens the game's window on a small demo park (no game logic): for looking at the renderer, the HUD
// painter and the input mapping by hand, and for measuring frame times.
//   frontend_demo [--guests N] [--frames N] [--screenshot PATH] [--hidden] [--no-vsync] [--size WxH]
//                 [--samples N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "../DemoScene.h"
#include "frontend/FramePacer.h"
#include "frontend/Window.h"
#include "platform/core/World.h"

namespace {

bool ParseInt(const char* text, int* out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!end || *end || v < 0 || v > 1000000)
        return false;
    *out = static_cast<int>(v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    frontend::WindowOptions options;
    frontend::demo::DemoSceneOptions scene;
    int frames = 0;  // 0: until closed
    std::string screenshot;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--guests" && next && ParseInt(next, &scene.Guests)) {
            ++i;
        } else if (arg == "--frames" && next && ParseInt(next, &frames)) {
            ++i;
        } else if (arg == "--screenshot" && next) {
            screenshot = next;
            ++i;
        } else if (arg == "--samples" && next && ParseInt(next, &options.Samples)) {
            ++i;
        } else if (arg == "--hidden") {
            options.Hidden = true;
        } else if (arg == "--no-vsync") {
            options.VSync = false;
        } else if (arg == "--size" && next &&
                   std::sscanf(next, "%dx%d", &options.Width, &options.Height) == 2 && options.Width > 0 &&
                   options.Height > 0) {
            ++i;
        } else {
            std::fprintf(stderr, "frontend_demo: unknown or incomplete argument '%s'\n", arg.c_str());
            return 2;
        }
    }

    std::string error;
    auto window = frontend::Window::Open(options, &error);
    if (!window) {
        std::fprintf(stderr, "frontend_demo: %s\n", error.c_str());
        return 1;
    }
    platform::World world;
    frontend::demo::BuildDemoScene(world, scene);

    // With vsync holding the display at 60 Hz the pacer only measures.
    frontend::FramePacer pacer(window->NeedsPacing(60.0) ? 60.0 : 0.0);
    double second = 0.0, worst = 0.0, stepMs = 0.0, renderMs = 0.0;
    int counted = 0;
    for (int frame = 1; frames == 0 || frame <= frames; ++frame) {
        if (!window->PollEvents(world))
            break;
        const double delta = pacer.WaitForNextFrame();
        const auto t0 = std::chrono::steady_clock::now();
        world.Step(delta);
        const auto t1 = std::chrono::steady_clock::now();
        window->Render(world);
        const auto t2 = std::chrono::steady_clock::now();
        stepMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
        renderMs += std::chrono::duration<double, std::milli>(t2 - t1).count();
        second += delta;
        worst = std::max(worst, delta);
        ++counted;
        if (second >= 1.0) {
            const auto& s = window->Stats();
            std::printf(
                "%.1f fps (worst frame %.1f ms; step %.2f ms, render %.2f ms a frame), %d draw calls, %d "
                "meshes "
                "drawn, %d culled, %d particles\n",
                counted / second, worst * 1000.0, stepMs / counted, renderMs / counted, s.DrawCalls,
                s.MeshInstances, s.Culled, s.Particles);
            second = worst = stepMs = renderMs = 0.0;
            counted = 0;
        }
    }
    if (!screenshot.empty() && !window->Screenshot(screenshot, &error)) {
        std::fprintf(stderr, "frontend_demo: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
