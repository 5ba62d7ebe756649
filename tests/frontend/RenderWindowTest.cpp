// The real window on a (virtual) display: a small scene drawn through the main camera and read back from
// a screenshot, clicks pushed through SDL's event queue into the HUD, and a park of thousands of
// objects drawn in a handful of calls. Skipped where no display can be opened; ctest runs these under
// xvfb-run when it is installed.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "DemoScene.h"
#include "frontend/Gl.h"
#include "frontend/GroundBlob.h"
#include "frontend/PngFile.h"
#include "frontend/Window.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICanvas.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UISystem.h"

namespace frontend {
namespace {

using namespace platform;

constexpr double kFrame = 1.0 / 60.0;

std::unique_ptr<Window> OpenOrSkip(int width, int height, RenderQuality quality = RenderQuality::Auto,
                                   bool splitFrames = true, bool drawThread = true) {
    WindowOptions options;
    options.Width = width;
    options.Height = height;
    options.Quality = quality;
    options.FastSplitsFrames = splitFrames;
    options.FastDrawsOnThread = drawThread;
    options.FastSplitsByTiming = false;  // pictures and calls alike from frame to frame
    options.Hidden = false;              // a hidden window gets no mouse events on some servers
    options.VSync = false;
    std::string error;
    return Window::Open(options, &error);
}

#define OPEN_WINDOW(name, ...)                              \
    std::unique_ptr<Window> name = OpenOrSkip(__VA_ARGS__); \
    if (!name)                                              \
        GTEST_SKIP() << "no display for a window (run under xvfb-run)";

struct Picture {
    int Width = 0, Height = 0;
    std::vector<std::uint8_t> Rgba;
    glm::ivec3 At(glm::vec2 p) const {
        const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
        const std::uint8_t* px = &Rgba[(static_cast<std::size_t>(y) * Width + x) * 4];
        return {px[0], px[1], px[2]};
    }
};

Picture Shoot(Window& window, const std::string& name) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("parkloop_" + name + "_" + std::to_string(::getpid()) + ".png"))
                                 .string();  // ctest may run these tests in two processes at once
    std::string error;
    Picture p;
    EXPECT_TRUE(window.Screenshot(path, &error)) << error;
    EXPECT_TRUE(ReadPng(path, &p.Width, &p.Height, &p.Rgba, &error)) << error;
    std::filesystem::remove(path);
    return p;
}

/// A camera looking down at a green ground with a red box in the middle, and one HUD button.
struct SmallScene {
    World world;
    Camera* camera = nullptr;
    UIButton* button = nullptr;

    SmallScene() {
        SceneObject& eye = world.CreateObject("Main Camera");
        eye.GetTransform().SetPosition({0.0f, 6.0f, -8.0f});
        eye.GetTransform().LookAt({0.0f, 0.5f, 0.0f});
        camera = &eye.AddComponent<Camera>();
        Material ground;
        ground.Color = {0.3f, 0.8f, 0.3f, 1.0f};
        world.CreateObject("Ground").AddComponent<MeshRenderer>(MeshKind::Plane, glm::vec3(40, 1, 40),
                                                                ground);
        Material red;
        red.Color = {0.95f, 0.1f, 0.1f, 1.0f};
        SceneObject& box = world.CreateObject("Box");
        box.GetTransform().SetPosition({0.0f, 0.5f, 0.0f});
        box.AddComponent<MeshRenderer>(MeshKind::Box, glm::vec3(1.0f), red);

        SceneObject& hud = world.CreateObject("HUD");
        hud.AddComponent<UICanvas>();
        SceneObject& b = world.CreateObject("Button", &hud);
        UIRect& r = b.AddComponent<UIRect>();
        r.Set({0.5f, 1.0f}, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -100.0f}, {400.0f, 200.0f});
        b.AddComponent<UIImage>().SetColor({0.2f, 0.6f, 1.0f, 1.0f});
        button = &b.AddComponent<UIButton>();
    }
};

TEST(RenderWindow, DrawsTheSceneThroughTheMainCameraAndTheHudOverIt) {
    OPEN_WINDOW(window, 540, 960);
    SmallScene s;
    for (int i = 0; i < 3; ++i) {
        window->PollEvents(s.world);
        s.world.Step(kFrame);
        window->Render(s.world);
    }
    ASSERT_EQ(window->ScreenSize(), glm::ivec2(540, 960));
    const Picture p = Shoot(*window, "small_scene");
    ASSERT_FALSE(p.Rgba.empty());
    ASSERT_EQ(p.Width, 540);
    ASSERT_EQ(p.Height, 960);

    // The box's face towards the camera, where the camera says it is.
    const glm::vec3 face = s.camera->WorldToScreenPoint({0.0f, 0.5f, -0.5f});
    const glm::ivec3 box = p.At(face);
    EXPECT_GT(box.r, 2 * box.g) << "red box at " << face.x << "," << face.y;
    EXPECT_GT(box.r, 2 * box.b);
    // Ground beside it, and sky above the horizon.
    const glm::ivec3 ground = p.At(s.camera->WorldToScreenPoint({-3.0f, 0.0f, 1.0f}));
    EXPECT_GT(ground.g, ground.r + 40);
    EXPECT_GT(ground.g, ground.b + 40);
    const glm::ivec3 sky = p.At({270, 5});
    EXPECT_GT(sky.b, sky.r);
    EXPECT_GT(sky.b, 200);
    // A soft shadow darkens the ground right beside the box, on the side away from the sun.
    const glm::ivec3 shade = p.At(s.camera->WorldToScreenPoint({0.62f, 0.0f, 0.0f}));
    EXPECT_LT(shade.g, ground.g - 10);

    // The button, below its shine, in its own colour.
    const Rect2D button = s.button->GetComponent<UIRect>()->ScreenRect();
    const glm::ivec3 key =
        p.At({button.min.x + button.Width() * 0.2f, button.min.y + button.Height() * 0.7f});
    EXPECT_NEAR(key.r, 51, 10);
    EXPECT_NEAR(key.g, 153, 10);
    EXPECT_NEAR(key.b, 255, 10);
}

/// What the window shows, bars included, rows from the top: its back buffer, which a software renderer
/// keeps as it was shown after a swap.
Picture ReadWindow(glm::ivec2 size) {
    Picture p;
    p.Width = size.x;
    p.Height = size.y;
    p.Rgba.resize(static_cast<std::size_t>(size.x) * size.y * 4);
    std::vector<std::uint8_t> rows(p.Rgba.size());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    const std::size_t row = static_cast<std::size_t>(size.x) * 4;
    for (int y = 0; y < size.y; ++y)
        std::copy_n(&rows[static_cast<std::size_t>(size.y - 1 - y) * row], row, &p.Rgba[y * row]);
    return p;
}

TEST(RenderWindow, TheWindowShowsEachFrameBetweenItsBarsAndFastShowsItOneRenderLate) {
    for (RenderQuality quality : {RenderQuality::Full, RenderQuality::Fast}) {
        // 100-pixel bars either side of the 540 x 960 game area. The window's context stays on this
        // thread, which reads the window back.
        OPEN_WINDOW(window, 740, 960, quality, true, false);
        if (!window->SoftwareRenderer())
            GTEST_SKIP() << "reads the window back after a swap, which only a software renderer keeps";
        SmallScene s;
        UIImage& key = *s.button->GetComponent<UIImage>();
        const glm::vec4 colours[] = {
            {0.9f, 0.1f, 0.1f, 1.0f}, {0.1f, 0.9f, 0.1f, 1.0f}, {0.1f, 0.1f, 0.9f, 1.0f}};
        std::vector<glm::ivec3> drawn;
        for (int i = 0; i < 3; ++i) {
            key.SetColor(colours[i]);
            window->PollEvents(s.world);
            s.world.Step(kFrame);
            window->Render(s.world);
            const Rect2D rect = s.button->GetComponent<UIRect>()->ScreenRect();
            const glm::vec2 at(rect.min.x + rect.Width() * 0.2f, rect.min.y + rect.Height() * 0.7f);
            drawn.push_back(Shoot(*window, "shown").At(at));
            const Picture shown = ReadWindow({740, 960});
            // Fast hands each frame over and shows it at the next Render; the first at once.
            const int expected = quality == RenderQuality::Fast && i > 0 ? i - 1 : i;
            EXPECT_EQ(shown.At(at + glm::vec2(100.0f, 0.0f)), drawn[expected])
                << RenderQualityName(quality) << ", after frame " << i;
            EXPECT_EQ(shown.At({50, 480}), glm::ivec3(0)) << "a bar";
            EXPECT_EQ(shown.At({690, 100}), glm::ivec3(0)) << "the other bar";
        }
        EXPECT_NE(drawn[0], drawn[1]);
        EXPECT_NE(drawn[1], drawn[2]);
    }
}

TEST(RenderWindow, AFrameShownFromItsOwnContextGoesUpWhenFinishedBetweenTheBars) {
    // 100-pixel bars either side of the 540 x 960 game area; the frames drawn on the window's draw
    // thread and shown by its presenter.
    OPEN_WINDOW(window, 740, 960, RenderQuality::Fast);
    if (!window->ShowsOnThread())
        GTEST_SKIP() << "only a software renderer shows frames from a context of their own";
    ASSERT_TRUE(window->DrawsOnThread());
    SmallScene s;
    UIImage& key = *s.button->GetComponent<UIImage>();
    const glm::vec4 colours[] = {
        {0.9f, 0.1f, 0.1f, 1.0f}, {0.1f, 0.9f, 0.1f, 1.0f}, {0.1f, 0.1f, 0.9f, 1.0f}};
    std::vector<glm::ivec3> drawn;
    for (int i = 0; i < 3; ++i) {
        key.SetColor(colours[i]);
        window->PollEvents(s.world);
        s.world.Step(kFrame);
        window->Render(s.world);
        const Rect2D rect = s.button->GetComponent<UIRect>()->ScreenRect();
        const glm::vec2 at(rect.min.x + rect.Width() * 0.2f, rect.min.y + rect.Height() * 0.7f);
        drawn.push_back(Shoot(*window, "shown_by_presenter").At(at));
        Picture shown;
        shown.Width = 740;
        shown.Height = 960;
        shown.Rgba = window->ReadShown();
        ASSERT_EQ(shown.Rgba.size(), std::size_t{740 * 960 * 4});
        // The frame just drawn, once finished: none is held back for the next Render.
        EXPECT_EQ(shown.At(at + glm::vec2(100.0f, 0.0f)), drawn[i]) << "after frame " << i;
        EXPECT_EQ(shown.At({50, 480}), glm::ivec3(0)) << "a bar";
        EXPECT_EQ(shown.At({690, 100}), glm::ivec3(0)) << "the other bar";
        EXPECT_EQ(shown.At({370, 5}), Shoot(*window, "shown_sky").At({270, 5})) << "the sky, copied as drawn";
    }
    EXPECT_NE(drawn[0], drawn[1]);
    EXPECT_NE(drawn[1], drawn[2]);
}

TEST(RenderWindow, ClicksInTheWindowReachTheHudThroughTheLetterbox) {
    // Wider than 9:16: the game area is 540 x 960 in the middle, with 100-pixel bars.
    OPEN_WINDOW(window, 740, 960);
    SmallScene s;
    window->PollEvents(s.world);
    s.world.Step(kFrame);
    window->Render(s.world);
    ASSERT_EQ(window->ScreenSize(), glm::ivec2(540, 960));

    auto clickAt = [&](glm::vec2 windowPoint) {
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = static_cast<Sint32>(windowPoint.x);
            e.button.y = static_cast<Sint32>(windowPoint.y);
            SDL_PushEvent(&e);
        }
        ASSERT_TRUE(window->PollEvents(s.world));
        s.world.Step(kFrame);
        window->Render(s.world);
    };
    const glm::vec2 centre = s.button->GetComponent<UIRect>()->ScreenRect().Center();
    clickAt(centre + glm::vec2(100.0f, 0.0f));
    EXPECT_EQ(s.button->ClickCount(), 1);
    clickAt(centre + glm::vec2(100.0f - 150.0f, 0.0f));  // beside the 200-pixel-wide button
    EXPECT_EQ(s.button->ClickCount(), 1);
    clickAt({50.0f, centre.y});  // in the bar
    EXPECT_EQ(s.button->ClickCount(), 1);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(window->PollEvents(s.world));
}

TEST(RenderWindow, AResizedWindowKeepsThePortraitAreaAndTellsTheWorld) {
    OPEN_WINDOW(window, 540, 960);
    SmallScene s;
    const struct {
        glm::ivec2 Window;
        glm::ivec2 Screen;
    } sizes[] = {{{1080, 960}, {540, 960}}, {{720, 1280}, {720, 1280}}, {{450, 1000}, {450, 800}}};
    for (const auto& size : sizes) {
        window->Resize(size.Window.x, size.Window.y);
        window->PollEvents(s.world);
        s.world.Step(kFrame);
        window->Render(s.world);
        ASSERT_EQ(window->ScreenSize(), size.Screen);
        EXPECT_EQ(s.world.GetSystem<UISystem>().ScreenSize(), glm::vec2(size.Screen));
        EXPECT_EQ(s.camera->ScreenSize(), glm::vec2(size.Screen));
        const Picture p = Shoot(*window, "resized");
        EXPECT_EQ(glm::ivec2(p.Width, p.Height), size.Screen);
    }
}

/// The demo park with `guests` figures after `frames` frames of 1/60 s.
FrameDrawStats DrawDemo(Window& window, int guests, int frames) {
    World world;
    demo::DemoSceneOptions options;
    options.Guests = guests;
    demo::BuildDemoScene(world, options);
    for (int i = 0; i < frames; ++i) {
        window.PollEvents(world);
        world.Step(kFrame);
        window.Render(world);
    }
    window.Finish();
    return window.Stats();
}

/// Guests of the demo park whose triangles in view are enough for the window to draw with a second
/// context (Window.cpp's kSplitAbove, 40,000).
constexpr int kSplitCrowd = 2000;

TEST(RenderWindow, ThousandsOfObjectsTakeAHandfulOfDrawCalls) {
    // In one context; a second one drawing the upper rows takes as many again at most (below).
    OPEN_WINDOW(window, 540, 960, RenderQuality::Auto, false);
    const FrameDrawStats crowd = DrawDemo(*window, 1000, 3);
    const FrameDrawStats stats = DrawDemo(*window, 3000, 3);
    EXPECT_GT(stats.MeshInstances + stats.Culled, 9000);
    EXPECT_GT(stats.MeshInstances, 3000);
    // One call per (mesh kind, level of detail, material switches) in use, one each for shadows,
    // trails, particles and the HUD: three times the crowd takes no more calls. (At Fast a round
    // shape's level is drawn as the parts facing the bands of view in use: a few calls more.)
    EXPECT_EQ(stats.DrawCalls, crowd.DrawCalls);
    EXPECT_LE(stats.DrawCalls, 36);
    EXPECT_GT(stats.Particles, 0);
    EXPECT_GT(stats.HudShapes, 10);
}

TEST(RenderWindow, FastQualityLooksLikeFullAtAFractionOfTheWork) {
    // The same park after the same frames, drawn once at each quality.
    Picture pictures[2];
    FrameDrawStats stats[2];
    const RenderQuality qualities[2] = {RenderQuality::Full, RenderQuality::Fast};
    for (int q = 0; q < 2; ++q) {
        OPEN_WINDOW(window, 540, 960, qualities[q]);
        ASSERT_EQ(window->Quality(), qualities[q]);
        EXPECT_FALSE(window->RendererName().empty());
        if (qualities[q] == RenderQuality::Fast) {
            EXPECT_EQ(window->Samples(), 0) << "Fast draws without multisampling by default";
        }
        stats[q] = DrawDemo(*window, 300, 30);
        pictures[q] = Shoot(*window, std::string("quality_") + std::string(RenderQualityName(qualities[q])));
    }
    const Picture &full = pictures[0], &fast = pictures[1];
    ASSERT_EQ(glm::ivec2(full.Width, full.Height), glm::ivec2(fast.Width, fast.Height));
    double difference = 0.0;
    std::size_t far = 0;
    for (std::size_t i = 0; i < full.Rgba.size(); i += 4) {
        int most = 0;
        for (int c = 0; c < 3; ++c) {
            const int d = std::abs(full.Rgba[i + c] - fast.Rgba[i + c]);
            difference += d;
            most = std::max(most, d);
        }
        far += most > 24 ? 1 : 0;
    }
    const double pixels = static_cast<double>(full.Rgba.size() / 4);
    // Light, haze and colours agree; only edges (no multisampling, coarser far shapes) may differ.
    EXPECT_LT(difference / (3.0 * pixels), 2.5);
    EXPECT_LT(static_cast<double>(far) / pixels, 0.04);
    EXPECT_LT(stats[1].Triangles, stats[0].Triangles * 3 / 4) << "far figures are drawn coarser";
    EXPECT_EQ(stats[1].MeshInstances, stats[0].MeshInstances);
}

/// Pixels of two pictures of one size that differ by more than 24 in a channel.
std::size_t PixelsThatDiffer(const Picture& one, const Picture& two) {
    std::size_t differ = 0;
    for (std::size_t i = 0; i < one.Rgba.size(); i += 4) {
        int most = 0;
        for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(one.Rgba[i + c] - two.Rgba[i + c]));
        differ += most > 24 ? 1 : 0;
    }
    return differ;
}

TEST(RenderWindow, ASecondContextDrawingTheUpperRowsGivesTheSamePicture) {
    // The same park after the same frames, drawn by the window's context alone and with a second
    // context drawing the rows above a cut that moves from frame to frame; then a small park, which the
    // second context leaves alone.
    Picture pictures[2];
    FrameDrawStats stats[2], small[2];
    for (int split = 0; split < 2; ++split) {
        OPEN_WINDOW(window, 540, 960, RenderQuality::Fast, split == 1);
        if (split == 1 && !window->SplitsFrames())
            GTEST_SKIP() << "only a software renderer draws with a second context";
        EXPECT_FALSE(split == 0 && window->SplitsFrames());
        stats[split] = DrawDemo(*window, kSplitCrowd, 40);
        pictures[split] = Shoot(*window, "split_" + std::to_string(split));
        small[split] = DrawDemo(*window, 20, 5);
    }
    const Picture &one = pictures[0], &two = pictures[1];
    ASSERT_EQ(glm::ivec2(one.Width, one.Height), glm::ivec2(two.Width, two.Height));
    // Every row is drawn by one context with the same shapes in the same order: only a pixel where
    // two surfaces meet at equal depth may come out the other way.
    EXPECT_LE(PixelsThatDiffer(one, two), 20u);
    EXPECT_EQ(stats[1].MeshInstances, stats[0].MeshInstances);
    EXPECT_EQ(stats[1].Triangles, stats[0].Triangles);
    EXPECT_EQ(stats[0].Contexts, 1);
    EXPECT_EQ(stats[1].Contexts, 2);
    EXPECT_EQ(small[1].Contexts, 1);
    EXPECT_GT(stats[1].DrawCalls, stats[0].DrawCalls);
    EXPECT_LE(stats[1].DrawCalls, 2 * stats[0].DrawCalls);
    EXPECT_EQ(small[1].DrawCalls, small[0].DrawCalls);
}

TEST(RenderWindow, TheSecondContextDrawsIntoTheFramesMadeAfterAResize) {
    // A crowd drawn at one size, a single frame at another, then the first size again. The window makes
    // its frames' textures anew at each size, and the second context must draw into the new ones, not
    // into the ones it drew into before (which GL may even hand out again under the same names).
    Picture pictures[2];
    for (int split = 0; split < 2; ++split) {
        OPEN_WINDOW(window, 540, 960, RenderQuality::Fast, split == 1);
        if (split == 1 && !window->SplitsFrames())
            GTEST_SKIP() << "only a software renderer draws with a second context";
        World world;
        demo::DemoSceneOptions options;
        options.Guests = kSplitCrowd;
        demo::BuildDemoScene(world, options);
        const auto play = [&](int frames) {
            for (int i = 0; i < frames; ++i) {
                window->PollEvents(world);
                world.Step(kFrame);
                window->Render(world);
            }
        };
        play(10);
        window->Resize(450, 800);
        play(1);
        window->Resize(540, 960);
        play(10);
        window->Finish();
        EXPECT_EQ(window->Stats().Contexts, split + 1);
        pictures[split] = Shoot(*window, "resized_split_" + std::to_string(split));
    }
    ASSERT_EQ(glm::ivec2(pictures[0].Width, pictures[0].Height), glm::ivec2(540, 960));
    ASSERT_EQ(glm::ivec2(pictures[1].Width, pictures[1].Height), glm::ivec2(540, 960));
    EXPECT_LE(PixelsThatDiffer(pictures[0], pictures[1]), 20u);
}

TEST(RenderWindow, DrawingOnItsOwnThreadGivesTheSamePictureAndFigures) {
    // The same park after the same frames, its GL calls issued on the caller's thread and on the
    // window's draw thread, by one context and by two.
    const struct {
        bool Split;
        std::size_t Differing;  // pixels
    } cases[] = {
        // One context draws the same calls in the same order either way.
        {false, 0},
        // The cut moves by how long each context took, which differs from run to run: as with one
        // context against two, only a pixel where two surfaces meet at equal depth may differ, and a
        // batch may fall on either side of the cut (a call more or less).
        {true, 20},
    };
    for (const auto& c : cases) {
        Picture pictures[2];
        FrameDrawStats stats[2];
        for (int thread = 0; thread < 2; ++thread) {
            OPEN_WINDOW(window, 540, 960, RenderQuality::Fast, c.Split, thread == 1);
            if (thread == 1 && !window->DrawsOnThread())
                GTEST_SKIP() << "only a software renderer draws on a thread of its own";
            EXPECT_FALSE(thread == 0 && window->DrawsOnThread());
            stats[thread] = DrawDemo(*window, kSplitCrowd, 30);
            // Thirty frames of a crowd cost a draw thread some CPU time; without one there is none to tell.
            if (thread == 1) {
                EXPECT_GT(window->DrawThreadCpuMilliseconds(), 1.0);
            } else {
                EXPECT_EQ(window->DrawThreadCpuMilliseconds(), 0.0);
            }
            pictures[thread] = Shoot(*window, "thread_" + std::to_string(thread));
        }
        const Picture &here = pictures[0], &there = pictures[1];
        ASSERT_EQ(glm::ivec2(here.Width, here.Height), glm::ivec2(there.Width, there.Height));
        std::size_t differ = 0;
        for (std::size_t i = 0; i < here.Rgba.size(); i += 4) {
            int most = 0;
            for (int k = 0; k < 3; ++k) most = std::max(most, std::abs(here.Rgba[i + k] - there.Rgba[i + k]));
            differ += most > (c.Split ? 24 : 0) ? 1 : 0;
        }
        EXPECT_LE(differ, c.Differing) << (c.Split ? "two contexts" : "one context");
        EXPECT_EQ(stats[1].MeshInstances, stats[0].MeshInstances);
        EXPECT_EQ(stats[1].Triangles, stats[0].Triangles);
        EXPECT_EQ(stats[1].Particles, stats[0].Particles);
        EXPECT_EQ(stats[1].Contexts, stats[0].Contexts);
        if (!c.Split) {
            EXPECT_EQ(stats[1].DrawCalls, stats[0].DrawCalls);
        }
    }
}

/// A figure standing on green ground in the sun, its parts hung under a view as the game's are, seen
/// from `distance` metres; each part casts a blob shadow.
struct FigureScene {
    World world;
    static constexpr int kShadowParts = 6;

    /// `fence`: posts in a row under one object without a shape, beside the figure.
    explicit FigureScene(float distance, int fence = 0) {
        SceneObject& eye = world.CreateObject("Main Camera");
        // Looking down across the way the shadow leans (away from the sun), so that it shows beside the
        // figure.
        eye.GetTransform().SetPosition(glm::vec3(0.6f, 1.2f, -0.8f) * distance);
        eye.GetTransform().LookAt({0.2f, 0.4f, 0.2f});
        eye.AddComponent<Camera>();
        Material ground;
        ground.Color = {0.3f, 0.8f, 0.3f, 1.0f};
        world.CreateObject("Ground").AddComponent<MeshRenderer>(MeshKind::Plane, glm::vec3(60, 1, 60),
                                                                ground);
        Material red;
        red.Color = {0.9f, 0.15f, 0.2f, 1.0f};
        SceneObject& view = world.CreateObject("View", &world.CreateObject("Guest"));
        const auto part = [&](SceneObject& parent, MeshKind kind, glm::vec3 at,
                              glm::vec3 size) -> SceneObject& {
            SceneObject& o = world.CreateObject("Part", &parent);
            o.GetTransform().SetLocalPosition(at);
            o.AddComponent<MeshRenderer>(kind, size, red);
            return o;
        };
        part(view, MeshKind::Capsule, {-0.1f, 0.41f, 0.0f}, {0.16f, 0.82f, 0.16f});
        part(view, MeshKind::Capsule, {0.1f, 0.41f, 0.0f}, {0.16f, 0.82f, 0.16f});
        part(view, MeshKind::Capsule, {0.0f, 1.1f, 0.0f}, {0.44f, 0.78f, 0.32f});
        part(view, MeshKind::Capsule, {0.3f, 1.12f, 0.0f}, {0.13f, 0.66f, 0.13f});
        SceneObject& head = part(view, MeshKind::Sphere, {0.0f, 1.64f, 0.0f}, glm::vec3(0.38f));
        part(head, MeshKind::Cone, {0.0f, 0.3f, 0.0f}, {0.22f, 0.34f, 0.22f});  // a hat on the head
        SceneObject& row = world.CreateObject("Fence");
        for (int i = 0; i < fence; ++i)
            part(row, MeshKind::Box, {-1.0f - 0.01f * static_cast<float>(i), 0.1f, 0.5f},
                 {0.01f, 0.2f, 0.03f});
    }
};

TEST(RenderWindow, AFigureSmallOnScreenLaysTwoShadowsAtFastWhereItsPartsLaidTheirs) {
    const struct {
        RenderQuality Quality;
        float Distance;  // m
        int Fence;       // posts
        int Shadows;
    } cases[] = {
        {RenderQuality::Full, 7.0f, 0, FigureScene::kShadowParts},
        // Two: the legs' contact and the rest.
        {RenderQuality::Fast, 7.0f, 0, 2},
        // Close up its parts' shadows can be told apart: Fast lays them as Full does.
        {RenderQuality::Full, 2.0f, 0, FigureScene::kShadowParts},
        {RenderQuality::Fast, 2.0f, 0, FigureScene::kShadowParts},
        // A fence's posts under one object merge while they are as few as a figure's parts, and no more.
        {RenderQuality::Fast, 7.0f, 8, 2 + 1},
        {RenderQuality::Fast, 7.0f, static_cast<int>(kMostMergedParts) + 1,
         2 + static_cast<int>(kMostMergedParts) + 1},
    };
    // The ground's pixels darker than bare ground (a corner of the picture), by how much (0..255 of
    // green), where the figure does not cover it.
    const auto shade = [](const Picture& p) {
        const glm::ivec3 bare = p.At({2.0f, static_cast<float>(p.Height - 3)});
        std::vector<int> dark(static_cast<std::size_t>(p.Width) * p.Height, 0);
        for (int y = 0; y < p.Height; ++y) {
            for (int x = 0; x < p.Width; ++x) {
                const glm::ivec3 c = p.At({static_cast<float>(x), static_cast<float>(y)});
                const bool ground = c.g > c.r + 20 && c.g > c.b + 20;
                dark[static_cast<std::size_t>(y) * p.Width + x] = ground ? std::max(bare.g - c.g, 0) : -1;
            }
        }
        return dark;
    };
    std::vector<int> fullShade;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(RenderQualityName(c.Quality)) + " at " + std::to_string(c.Distance) +
                     " m, " + std::to_string(c.Fence) + " posts");
        OPEN_WINDOW(window, 270, 480, c.Quality);
        FigureScene scene(c.Distance, c.Fence);
        for (int i = 0; i < 3; ++i) {
            window->PollEvents(scene.world);
            scene.world.Step(kFrame);
            window->Render(scene.world);
        }
        window->Finish();
        EXPECT_EQ(window->Stats().Shadows, c.Shadows);
        if (c.Distance > 5.0f && c.Fence == 0) {
            const std::vector<int> dark = shade(
                Shoot(*window, std::string("figure_shadow_") + std::string(RenderQualityName(c.Quality))));
            if (c.Quality == RenderQuality::Full) {
                fullShade = dark;
                continue;
            }
            ASSERT_EQ(dark.size(), fullShade.size());
            // The two blobs lie where the parts' lay: they darken most of the ground those darken, and
            // about as much in all.
            std::size_t shaded = 0, covered = 0;
            long fullSum = 0, fastSum = 0;
            for (std::size_t i = 0; i < dark.size(); ++i) {
                if (dark[i] < 0 || fullShade[i] < 0)
                    continue;
                fullSum += fullShade[i];
                fastSum += dark[i];
                if (fullShade[i] > 8) {
                    ++shaded;
                    covered += dark[i] > 3 ? 1 : 0;
                }
            }
            ASSERT_GT(shaded, 50u) << "the parts' shadows should show beside the figure";
            EXPECT_GE(covered, shaded * 8 / 10);
            EXPECT_NEAR(static_cast<double>(fastSum), static_cast<double>(fullSum), 0.3 * fullSum);
        }
    }
}

TEST(RenderWindow, AScreenshotNeedsAFrame) {
    OPEN_WINDOW(window, 540, 960);
    std::string error;
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("parkloop_no_frame_" + std::to_string(::getpid()) + ".png"))
                                 .string();
    std::filesystem::remove(path);
    EXPECT_FALSE(window->Screenshot(path, &error));
    EXPECT_NE(error.find(path), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace frontend
