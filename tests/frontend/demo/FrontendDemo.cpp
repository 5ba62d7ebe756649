// Opens the game's window on a small demo park (no game logic): for looking at the renderer, the HUD
// painter and the input mapping by hand, and for measuring frame times.
//   frontend_demo [--guests N] [--frames N] [--screenshot PATH] [--hidden] [--no-vsync] [--no-pacing]
//                 [--size WxH] [--samples N] [--quality auto|full|fast] [--fixed-step] [--report]
//                 [--figures game|shapes] [--one-context | --split-always] [--threads N]
//                 [--no-draw-thread] [--no-show-thread]
// --fixed-step steps the world by 1/60 s a frame whatever the real time, so two runs show the same
// picture after the same number of frames; --no-pacing draws as fast as the renderer can, so frame rates
// above the display's show; --one-context draws the whole scene in the window's context on a software
// renderer too (WindowOptions::FastSplitsFrames off), --split-always uses the second context in every
// frame of many triangles instead of only while it times faster (FastSplitsByTiming off); --no-draw-thread
// issues the GL calls on the demo's own thread after each step instead of the window's draw thread
// (WindowOptions::FastDrawsOnThread off), --no-show-thread shows each frame from the drawing context
// instead of a context of its own (FastShowsOnThread off); --report prints one
// summary line of key=value pairs at the end (what bench/render_fps.sh reads): fps is 1000 over the median
// frame time, startup_ms runs from opening the window (the demo park built in between, scene_ms of it) to the
// first frame shown; cpu_ms, main_cpu_ms and draw_cpu_ms are the CPU time a frame costs the whole process
// (a software renderer's threads included), its main thread and the window's draw thread (0 without one),
// which compare runs better than wall time on a busy machine; split_frames counts the measured frames a
// second context helped draw. --threads N (1 to 8, default the machine's cores at most 8) sets the world's
// job system as the game's --threads does, so the figures' animators pose on its workers as they do in the
// game.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "../DemoScene.h"
#include "GameFigures.h"
#include "frontend/FramePacer.h"
#include "frontend/Window.h"
#include "platform/core/World.h"
#include "platform/jobs/JobSystem.h"

namespace {

using Clock = std::chrono::steady_clock;

bool ParseInt(const char* text, int* out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!end || *end || v < 0 || v > 1000000)
        return false;
    *out = static_cast<int>(v);
    return true;
}

/// CPU time used so far by the whole process (the renderer's worker threads too) or by this thread.
/// [Units: ms]
double CpuMilliseconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double Milliseconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double Median(std::vector<double> values) {
    if (values.empty())
        return 0.0;
    const std::size_t mid = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(mid), values.end());
    return values[mid];
}

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

/// The renderer's name inside a quoted value: no quotes or line breaks of its own.
std::string Quoted(std::string text) {
    for (char& c : text) {
        if (c == '"' || c == '\n' || c == '\r')
            c = '\'';
    }
    return '"' + text + '"';
}

}  // namespace

int main(int argc, char** argv) {
    frontend::WindowOptions options;
    frontend::demo::DemoSceneOptions scene;
    int frames = 0;  // 0: until closed
    int threads = platform::JobSystem::DefaultThreadCount();
    bool report = false, pacing = true, samplesGiven = false, fixedStep = false;
    std::string screenshot;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--guests" && next && ParseInt(next, &scene.Guests)) {
            ++i;
        } else if (arg == "--frames" && next && ParseInt(next, &frames)) {
            ++i;
        } else if (arg == "--threads" && next) {
            if (!ParseInt(next, &threads) || threads < 1 || threads > platform::JobSystem::MaxThreads) {
                std::fprintf(stderr, "frontend_demo: --threads: '%s' is not a whole number from 1 to %d\n",
                             next, platform::JobSystem::MaxThreads);
                return 2;
            }
            ++i;
        } else if (arg == "--screenshot" && next) {
            screenshot = next;
            ++i;
        } else if (arg == "--samples" && next && ParseInt(next, &options.Samples) && options.Samples <= 16) {
            samplesGiven = true;
            ++i;
        } else if (arg == "--quality" && next && frontend::RenderQualityFromName(next, &options.Quality)) {
            ++i;
        } else if (arg == "--hidden") {
            options.Hidden = true;
        } else if (arg == "--no-vsync") {
            options.VSync = false;
        } else if (arg == "--no-pacing") {
            pacing = false;
        } else if (arg == "--one-context") {
            options.FastSplitsFrames = false;
        } else if (arg == "--no-show-thread") {
            options.FastShowsOnThread = false;
        } else if (arg == "--no-draw-thread") {
            options.FastDrawsOnThread = false;
        } else if (arg == "--split-always") {
            options.FastSplitsByTiming = false;
        } else if (arg == "--fixed-step") {
            fixedStep = true;
        } else if (arg == "--report") {
            report = true;
        } else if (arg == "--figures" && next &&
                   (std::string(next) == "game" || std::string(next) == "shapes")) {
            if (std::string(next) == "game") {
                std::string error;
                scene.Figure = frontend::demo::GameFigureBuilder(error);
                if (!scene.Figure) {
                    std::fprintf(stderr, "frontend_demo: --figures game: %s\n", error.c_str());
                    return 1;
                }
            }
            ++i;
        } else if (arg == "--size" && next &&
                   std::sscanf(next, "%dx%d", &options.Width, &options.Height) == 2 && options.Width > 0 &&
                   options.Height > 0) {
            ++i;
        } else {
            std::fprintf(stderr, "frontend_demo: unknown or incomplete argument '%s'\n", arg.c_str());
            return 2;
        }
    }
    // Samples asked for on the command line hold whatever the quality.
    if (samplesGiven)
        options.FastSamples = options.Samples;

    std::string error;
    const Clock::time_point opening = Clock::now();
    auto window = frontend::Window::Open(options, &error);
    if (!window) {
        std::fprintf(stderr, "frontend_demo: %s\n", error.c_str());
        return 1;
    }
    const Clock::time_point opened = Clock::now();
    platform::World world;
    world.GetSystem<platform::JobSystem>().SetThreadCount(threads);
    frontend::demo::BuildDemoScene(world, scene);
    const Clock::time_point built = Clock::now();

    // With vsync holding the display at 60 Hz the pacer only measures.
    frontend::FramePacer pacer(pacing && window->NeedsPacing(60.0) ? 60.0 : 0.0);
    double second = 0.0, worst = 0.0, stepMs = 0.0, renderMs = 0.0;
    int counted = 0;
    Clock::time_point firstFrame = built;
    // For the report: every frame's work (events, step, drawing; not the pacer's wait) but the first
    // few, which still compile shader variants.
    constexpr int kWarmUp = 10;
    std::vector<double> frameMs, frameStepMs, frameRenderMs;
    int drawn = 0, split = 0;
    double cpuStart = 0.0, mainCpuStart = 0.0, drawCpuStart = 0.0;
    for (int frame = 1; frames == 0 || frame <= frames; ++frame) {
        const Clock::time_point start = Clock::now();
        if (!window->PollEvents(world))
            break;
        const Clock::time_point polled = Clock::now();
        const double delta = pacer.WaitForNextFrame();
        const Clock::time_point t0 = Clock::now();
        world.Step(fixedStep ? 1.0 / 60.0 : delta);
        const Clock::time_point t1 = Clock::now();
        window->Render(world);
        const Clock::time_point t2 = Clock::now();
        ++drawn;
        if (frame == 1)
            firstFrame = t2;
        if (frame == kWarmUp) {
            cpuStart = CpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID);
            mainCpuStart = CpuMilliseconds(CLOCK_THREAD_CPUTIME_ID);
            drawCpuStart = window->DrawThreadCpuMilliseconds();
        }
        if (frame > kWarmUp) {
            split += window->Stats().Contexts > 1 ? 1 : 0;
            frameMs.push_back(Milliseconds(start, polled) + Milliseconds(t0, t2));
            frameStepMs.push_back(Milliseconds(t0, t1));
            frameRenderMs.push_back(Milliseconds(t1, t2));
        }
        stepMs += Milliseconds(t0, t1);
        renderMs += Milliseconds(t1, t2);
        second += delta;
        worst = std::max(worst, delta);
        ++counted;
        if (second >= 1.0 && !report) {
            const auto& s = window->Stats();
            std::printf(
                "%.1f fps (worst frame %.1f ms; step %.2f ms, render %.2f ms a frame), %d draw calls, %d "
                "meshes drawn, %d culled, %d triangles, %d particles\n",
                counted / second, worst * 1000.0, stepMs / counted, renderMs / counted, s.DrawCalls,
                s.MeshInstances, s.Culled, s.Triangles, s.Particles);
            second = worst = stepMs = renderMs = 0.0;
            counted = 0;
        }
    }
    if (!screenshot.empty() && !window->Screenshot(screenshot, &error)) {
        std::fprintf(stderr, "frontend_demo: %s\n", error.c_str());
        return 1;
    }
    if (report) {
        const auto& s = window->Stats();
        const double median = Median(frameMs);
        const double measured = std::max<double>(1.0, static_cast<double>(frameMs.size()));
        const double cpuMs = (CpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart) / measured;
        const double mainCpuMs = (CpuMilliseconds(CLOCK_THREAD_CPUTIME_ID) - mainCpuStart) / measured;
        const double drawCpuMs = (window->DrawThreadCpuMilliseconds() - drawCpuStart) / measured;
        std::printf(
            "renderer=%s software=%d quality=%s samples=%d screen=%dx%d guests=%d threads=%d draw_thread=%d "
            "frames=%d "
            "open_ms=%.1f scene_ms=%.1f first_frame_ms=%.1f startup_ms=%.1f fps=%.1f frame_ms=%.2f "
            "p95_frame_ms=%.2f step_ms=%.2f render_ms=%.2f cpu_ms=%.2f main_cpu_ms=%.2f draw_cpu_ms=%.2f "
            "draw_calls=%d "
            "meshes=%d culled=%d triangles=%d shadows=%d particles=%d trail_segments=%d split_frames=%d\n",
            Quoted(window->RendererName()).c_str(), window->SoftwareRenderer() ? 1 : 0,
            std::string(frontend::RenderQualityName(window->Quality())).c_str(), window->Samples(),
            window->ScreenSize().x, window->ScreenSize().y, scene.Guests, threads,
            window->DrawsOnThread() ? 1 : 0, drawn, Milliseconds(opening, opened),
            Milliseconds(opened, built), Milliseconds(built, firstFrame), Milliseconds(opening, firstFrame),
            median > 0.0 ? 1000.0 / median : 0.0, median, Percentile(frameMs, 0.95), Median(frameStepMs),
            Median(frameRenderMs), cpuMs, mainCpuMs, drawCpuMs, s.DrawCalls, s.MeshInstances, s.Culled,
            s.Triangles, s.Shadows, s.Particles, s.TrailSegments, split);
    }
    return 0;
}
