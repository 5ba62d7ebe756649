#include "frontend/Window.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>

#include <SDL.h>

#include "frontend/EffectsRenderer.h"
#include "frontend/FasterWay.h"
#include "frontend/FontAtlas.h"
#include "frontend/Gl.h"
#include "frontend/HudPainter.h"
#include "frontend/LetterboxBlit.h"
#include "frontend/PngFile.h"
#include "frontend/SceneRenderer.h"
#include "frontend/SpriteAtlas.h"
#include "frontend/UpperHalfDrawer.h"
#include "frontend/WindowPresenter.h"
#include "platform/core/Application.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderScene.h"
#include "platform/render/Viewport.h"
#include "platform/ui/UISystem.h"

namespace frontend {

namespace {

// The second context pays for itself only when the scene has many triangles to set up: it has to
// finish rasterizing its rows within the frame, where the window's own rows are finished while the world
// steps the next one. A crowd in view takes it on past kSplitAbove triangles and leaves it below
// kSplitBelow (measured: the game's park with a few dozen figures in view, about 7,000 triangles, drew
// slower with it; the demo's thousand figures, 150,000, faster on an idle machine). Even then it is
// used only while frames drawn with it are the faster (FasterWay): on a machine busy with other work its
// threads may find no cores.
constexpr int kSplitAbove = 40000;
constexpr int kSplitBelow = 30000;

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

/// What a frame is drawn from, all of it gathered by Render on the caller's thread.
struct Window::FrameJob {
    /// Of the renderers the frame was gathered into (Gpu::Slots, the HUD painter's and the second
    /// context's).
    int Slot = 0;
    bool HasCamera = false;
    /// Whether the second context draws the rows from SplitRow up; Choosing, whether it was a choice
    /// (a frame of many triangles) that the frame's time tells FasterWay about.
    bool Split = false, Choosing = false;
    int SplitRow = 0;
    glm::ivec2 Screen{0}, Drawable{0};
    Letterbox Box;
    SceneLighting Light;
    /// What the gathering found; the drawing adds its calls.
    FrameDrawStats Stats;
    double GatherMs = 0.0;
};

namespace {

/// The drawing's answers for Render, written by the draw thread and read after it has been waited for.
struct DrawnFrame {
    FrameDrawStats Stats;
    bool Choosing = false, Split = false;
    /// Gathering and drawing. [Units: ms]
    double Ms = 0.0;
};

/// Rows read back from GL come bottom first; an image starts at the top.
std::vector<std::uint8_t> TopRowFirst(const std::vector<std::uint8_t>& rows, glm::ivec2 size) {
    std::vector<std::uint8_t> image(rows.size());
    const std::size_t row = static_cast<std::size_t>(size.x) * 4;
    for (int y = 0; y < size.y; ++y) {
        std::copy_n(&rows[static_cast<std::size_t>(size.y - 1 - y) * row], row,
                    &image[static_cast<std::size_t>(y) * row]);
    }
    return image;
}

}  // namespace

/// Everything that needs the GL context, destroyed while it is still current.
struct Window::Gpu {
    /// The renderers a frame is gathered into. The game's thread gathers the next frame into one
    /// while the draw thread may still be drawing the last from the other.
    struct Slot {
        SceneRenderer Scene;
        EffectsRenderer Effects;
    };
    std::array<Slot, UpperHalfDrawer::Slots> Slots;
    std::unique_ptr<HudPainter> Hud;
    std::shared_ptr<FontAtlas> Font;
    std::shared_ptr<SpriteAtlas> Sprites;
    SceneLighting Lighting;
    /// Draws the rows from SplitRow up in a second context, when the window uses one.
    std::unique_ptr<UpperHalfDrawer> Upper;
    bool Splitting = false;  // whether the last frame's triangles asked for it
    FasterWay Ways{true};    // whether splitting has drawn faster lately
    /// Moved by each frame's drawing towards the context that finished first; read by the gathering.
    std::atomic<int> SplitRow{0};
    /// The last frame drawn, until CollectDrawn takes it.
    std::optional<DrawnFrame> Drawn;

    // The frame is drawn off screen at the game area's size: multisampled, then resolved into a plain
    // texture that is copied into the window and that screenshots read. There are two of those, taken
    // in turn, so that the frame before can be shown while this one is drawn: a frame handed to a
    // software renderer's threads is copied into the window once the next one's scene is on its way.
    struct Target {
        GLuint Framebuffer = 0, Color = 0, Depth = 0;
    };
    GLuint MsFramebuffer = 0, MsColor = 0, MsDepth = 0;
    std::array<Target, 2> Targets;
    int Current = 0;  // the target of the frame drawn last
    int TargetsMade = 0;  // times the targets were made (at each new size)
    glm::ivec2 Size{0};
    int Samples = 0;

    void FreeTargets() {
        glDeleteFramebuffers(1, &MsFramebuffer);
        glDeleteRenderbuffers(1, &MsColor);
        glDeleteRenderbuffers(1, &MsDepth);
        MsFramebuffer = MsColor = MsDepth = 0;
        for (Target& t : Targets) {
            glDeleteFramebuffers(1, &t.Framebuffer);
            glDeleteTextures(1, &t.Color);
            glDeleteTextures(1, &t.Depth);
            t = {};
        }
        Size = glm::ivec2(0);
    }
    /// Shows the finished frames from a context of its own, when the window draws on a thread.
    std::unique_ptr<WindowPresenter> Presenter;

    ~Gpu() {
        Presenter.reset();  // done with the targets first
        FreeTargets();
    }
};

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string* error) {
    std::unique_ptr<Window> window(new Window());
    if (!window->Init(options, error))
        return nullptr;
    return window;
}

bool Window::Init(const WindowOptions& options, std::string* error) {
    _options = options;
    // The first click on a window that is not focused still presses a button, as a tap would.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        *error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the window only receives finished frames

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.Resizable)
        flags |= SDL_WINDOW_RESIZABLE;
    flags |= options.Hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    const int w = std::max(options.Width, 1), h = std::max(options.Height, 1);
    _window =
        SDL_CreateWindow(options.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!_window) {
        *error = std::string("cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_SetWindowMinimumSize(_window, 90, 160);
    _context = SDL_GL_CreateContext(_window);
    if (!_context) {
        *error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(_window, _context);
    _vsync = options.VSync && SDL_GL_SetSwapInterval(1) == 0;
    if (!options.VSync)
        SDL_GL_SetSwapInterval(0);

    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    _renderer = renderer ? renderer : "";
    _software = IsSoftwareRenderer(_renderer);
    _quality = ResolveRenderQuality(options.Quality, _renderer);
    const bool fast = _quality == RenderQuality::Fast;
    _overlapFrames = fast && options.FastOverlapsFrames;

    _gpu = std::make_unique<Gpu>();
    _gpu->Lighting = options.Lighting;
    _gpu->Samples = std::clamp(fast ? options.FastSamples : options.Samples, 0, 16);
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    _gpu->Samples = std::min(_gpu->Samples, static_cast<int>(maxSamples));
    if (_gpu->Samples < 2)
        _gpu->Samples = 0;

    _gpu->Font = std::make_shared<FontAtlas>();
    std::string fontError;
    if (!_gpu->Font->Load(options.FontPath, &fontError) &&
        !_gpu->Font->Load(options.FallbackFontPath, error)) {
        *error = "no HUD font: " + fontError + "; " + *error;
        return false;
    }
    _gpu->Sprites = std::make_shared<SpriteAtlas>();
    if (!options.SpriteFolder.empty()) {
        for (const std::string& problem : _gpu->Sprites->AddPngFolder(options.SpriteFolder))
            std::fprintf(stderr, "parkloop: sprite skipped: %s\n", problem.c_str());
    }
    _gpu->Hud = std::make_unique<HudPainter>(_gpu->Font, _gpu->Sprites);
    // Started first, so that its thread builds its shaders while this one builds the same.
    if (_software && fast && _gpu->Samples == 0 && options.FastSplitsFrames) {
        std::string why;
        _gpu->Upper = UpperHalfDrawer::Start(_window, _context, _quality, &why);
        if (!_gpu->Upper)
            std::fprintf(stderr, "parkloop: drawing with one context: %s\n", why.c_str());
    }
    for (Gpu::Slot& slot : _gpu->Slots) {
        if (!slot.Scene.Init(_quality, error) || !slot.Effects.Init(_quality, error))
            return false;
    }
    if (!_gpu->Hud->Init(_quality, error))
        return false;
    if (_gpu->Upper) {
        std::string why;
        if (!_gpu->Upper->Ready(&why)) {
            std::fprintf(stderr, "parkloop: drawing with one context: %s\n", why.c_str());
            _gpu->Upper.reset();
        }
    }
    UpdateGeometry();
    if (_software && fast && options.FastDrawsOnThread) {
        // A second context current on the window's drawable on another thread: X11's GLX allows it,
        // EGL (Wayland, SDL's offscreen driver) does not.
        const char* driver = SDL_GetCurrentVideoDriver();
        if (options.FastShowsOnThread && driver && std::string(driver) == "x11") {
            std::string why;
            _gpu->Presenter = WindowPresenter::Start(_window, _context, &why);
            if (!_gpu->Presenter)
                std::fprintf(stderr, "parkloop: showing frames from the drawing context: %s\n", why.c_str());
        }
        // From here on the context is current on the draw thread alone.
        SDL_GL_MakeCurrent(_window, nullptr);
        auto thread = std::make_unique<DrawThread>(_window, _context);
        std::string why;
        if (thread->Ready(&why)) {
            _drawThread = std::move(thread);
        } else {
            thread.reset();
            _gpu->Presenter.reset();
            SDL_GL_MakeCurrent(_window, _context);
            std::fprintf(stderr, "parkloop: drawing on the game's thread: %s\n", why.c_str());
        }
    }
    return true;
}

Window::~Window() {
    _drawThread.reset();
    if (_context) {
        SDL_GL_MakeCurrent(_window, _context);
        _gpu.reset();
        SDL_GL_DeleteContext(_context);
    }
    if (_window)
        SDL_DestroyWindow(_window);
    if (_window || _context)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

SceneLighting& Window::Lighting() {
    return _gpu->Lighting;
}

int Window::Samples() const {
    return _gpu ? _gpu->Samples : 0;
}

bool Window::SplitsFrames() const {
    return _gpu && _gpu->Upper;
}

int Window::RefreshRate() const {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(_window);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0)
        return 0;
    return mode.refresh_rate;
}

bool Window::NeedsPacing(double targetFps) const {
    if (!_vsync)
        return true;
    const int hz = RefreshRate();
    // Vsync alone holds a display at the target (or slower, when it is below it).
    return hz > 0 && hz > targetFps * 1.1;
}

void Window::Resize(int width, int height) {
    SDL_SetWindowSize(_window, std::max(width, 1), std::max(height, 1));
    UpdateGeometry();
}

void Window::UpdateGeometry() {
    int pw = 0, ph = 0, ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(_window, &pw, &ph);
    SDL_GetWindowSize(_window, &ww, &wh);
    _drawable = glm::ivec2(pw, ph);
    _box = Letterbox::Fit(glm::vec2(_drawable), _options.Aspect);
    const glm::vec2 perPoint =
        (ww > 0 && wh > 0) ? glm::vec2(_drawable) / glm::vec2(ww, wh) : glm::vec2(1.0f);
    // The screen the world sees is the game area in device pixels, one screen pixel per device pixel;
    // a software renderer on a high-DPI display draws it at its size in window points instead and the
    // frame is stretched over the device pixels, a quarter of the pixels to fill at twice the density.
    _box.GameSize = _box.Size;
    const float density = std::max(perPoint.x, perPoint.y);
    if (_quality == RenderQuality::Fast && _options.FastAtPointSize && density > 1.0f)
        _box.GameSize = glm::max(glm::floor(_box.Size / density + 0.5f), glm::vec2(1.0f));
    if (_box.Size.x >= 1.0f && _box.Size.y >= 1.0f)
        _screen = glm::ivec2(_box.GameSize);
    _input.SetLetterbox(_box, perPoint);
}

void Window::Publish(platform::World& world) {
    if (_screen.x < 1 || _screen.y < 1)
        return;
    const glm::vec2 screen(_screen);
    auto& viewport = world.GetSystem<platform::Viewport>();
    if (viewport.Size() != screen)
        viewport.SetSize(screen);
    auto& ui = world.GetSystem<platform::UISystem>();
    if (ui.ScreenSize() != screen)
        ui.SetScreenSize(screen);
    // Layout measures text with the same font the painter draws it in.
    if (!dynamic_cast<FontTextMetrics*>(world.FindSystem<platform::UITextMetrics>()))
        world.InstallSystem<platform::UITextMetrics>(std::make_unique<FontTextMetrics>(_gpu->Font));
}

bool Window::PollEvents(platform::World& world) {
    bool running = true;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_WINDOWEVENT && event.window.windowID != SDL_GetWindowID(_window))
            continue;
        switch (_input.Handle(event, world.GetInput())) {
            case InputMapper::Outcome::Quit:
                running = false;
                break;
            case InputMapper::Outcome::Resized:
                UpdateGeometry();
                break;
            default:
                break;
        }
    }
    // The game's full-screen setting (its settings panel, F11) is followed here, at the window's edge.
    if (const bool wanted = world.GetSystem<platform::Application>().FullScreen(); wanted != _fullScreen)
        SetFullScreen(wanted);
    UpdateGeometry();
    Publish(world);
    return running;
}

void Window::SetFullScreen(bool on) {
    // Desktop full screen keeps the display's mode, so nothing flickers and the letterbox does the rest.
    // A display that refuses keeps the window as it is; asking again every frame would not help.
    SDL_SetWindowFullscreen(_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    _fullScreen = on;
    UpdateGeometry();
}

void Window::EnsureTargets(glm::ivec2 size) {
    Gpu& g = *_gpu;
    if (g.Size == size && g.Targets[0].Framebuffer)
        return;
    g.FreeTargets();
    g.Size = size;
    ++g.TargetsMade;
    const bool multisampled = g.Samples > 1;
    for (Gpu::Target& t : g.Targets) {
        glGenFramebuffers(1, &t.Framebuffer);
        glGenTextures(1, &t.Color);
        glBindTexture(GL_TEXTURE_2D, t.Color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, t.Framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.Color, 0);
        if (!multisampled) {
            // A texture, not a renderbuffer: the second context draws into it too, and a renderbuffer
            // is one object whose surface each context using it would replace under the other.
            glGenTextures(1, &t.Depth);
            glBindTexture(GL_TEXTURE_2D, t.Depth);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8, size.x, size.y, 0, GL_DEPTH_STENCIL,
                         GL_UNSIGNED_INT_24_8, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, t.Depth, 0);
        }
    }
    if (!multisampled)
        return;
    glGenFramebuffers(1, &g.MsFramebuffer);
    glGenRenderbuffers(1, &g.MsColor);
    glGenRenderbuffers(1, &g.MsDepth);
    glBindFramebuffer(GL_FRAMEBUFFER, g.MsFramebuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, g.MsColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, g.Samples, GL_RGBA8, size.x, size.y);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, g.MsColor);
    glBindRenderbuffer(GL_RENDERBUFFER, g.MsDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, g.Samples, GL_DEPTH24_STENCIL8, size.x, size.y);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, g.MsDepth);
}

bool Window::IsMinimized() const {
    return _window && (SDL_GetWindowFlags(_window) & SDL_WINDOW_MINIMIZED) != 0;
}

void Window::Render(platform::World& world) {
    if (!_drawThread)
        SDL_GL_MakeCurrent(_window, _context);
    UpdateGeometry();
    if (_screen.x < 1 || _screen.y < 1 || _drawable.x < 1 || _drawable.y < 1)
        return;  // minimised
    Publish(world);
    Gpu& g = *_gpu;
    const auto gatherStart = std::chrono::steady_clock::now();
    // The frame before last was drawn from this slot and is done with it: the draw thread takes a frame
    // only once the one before has been drawn. The frame before may still be drawing from the other.
    _slot = (_slot + 1) % static_cast<int>(g.Slots.size());
    Gpu::Slot& slot = g.Slots[_slot];
    FrameJob job;
    job.Slot = _slot;
    job.Screen = _screen;
    job.Drawable = _drawable;
    job.Box = _box;
    job.Light = g.Lighting;
    // Everything worked out on the CPU first: with frames overlapping, the renderer's threads are
    // still finishing the last frame meanwhile.
    const auto& scene = world.GetSystem<platform::RenderScene>();
    const platform::Camera* camera = scene.MainCamera();
    // The second context draws the rows from the cut up; the cut starts halfway and moves after each
    // frame towards the thread that finished first.
    constexpr int cutRows = UpperHalfDrawer::kCutRows;
    job.Choosing = g.Upper && g.Splitting && camera && _screen.y > 2 * cutRows;
    job.Split = job.Choosing && (!_options.FastSplitsByTiming || g.Ways.Next());
    if (job.Split) {
        const int row = g.SplitRow.load(std::memory_order_relaxed);
        job.SplitRow = row > 0 && row < _screen.y ? row : std::max(cutRows, _screen.y / 2 / cutRows * cutRows);
    }
    FrameDrawStats& stats = job.Stats;
    if (camera) {
        job.HasCamera = true;
        const float splitNdc = 2.0f * static_cast<float>(job.SplitRow) / static_cast<float>(_screen.y) - 1.0f;
        slot.Scene.Prepare(scene, *camera, job.Light, job.Split ? &g.Upper->Renderer(_slot) : nullptr,
                           splitNdc);
        slot.Effects.Prepare(scene, *camera, *g.Sprites, world.GetTime().GameTime());
        stats.MeshInstances = slot.Scene.Stats().Instances;
        stats.Triangles = slot.Scene.Stats().Triangles;
        stats.Culled = slot.Scene.Stats().Culled;
        stats.Shadows = slot.Scene.Stats().Shadows;
        g.Splitting = stats.Triangles > (g.Splitting ? kSplitBelow : kSplitAbove);
        stats.Particles = slot.Effects.Stats().Particles;
        stats.TrailSegments = slot.Effects.Stats().TrailSegments;
    }
    g.Hud->Prepare(world, _slot);
    stats.HudShapes = static_cast<int>(g.Hud->LastShapes(_slot).size());
    stats.Contexts = job.Split ? 2 : 1;
    job.GatherMs = MillisecondsSince(gatherStart);

    if (_drawThread) {
        _drawThread->Wait();
        CollectDrawn();
        _drawThread->Post([this, job] { DrawFrame(job); });
    } else {
        DrawFrame(job);
        CollectDrawn();
    }
}

void Window::Finish() {
    if (_drawThread)
        _drawThread->Wait();
    CollectDrawn();
}

void Window::CollectDrawn() {
    Gpu& g = *_gpu;
    if (!g.Drawn)
        return;
    _stats = g.Drawn->Stats;
    if (g.Drawn->Choosing && _options.FastSplitsByTiming)
        g.Ways.Report(g.Drawn->Split, g.Drawn->Ms);
    g.Drawn.reset();
}

void Window::DrawFrame(const FrameJob& job) {
    Gpu& g = *_gpu;
    Gpu::Slot& slot = g.Slots[job.Slot];
    const auto drawStart = std::chrono::steady_clock::now();
    FrameDrawStats stats = job.Stats;
    const bool split = job.Split;
    const int splitRow = job.SplitRow;
    const glm::ivec2 screen = job.Screen;

    // The last frame goes up before its targets may be resized or drawn over for this one. A presenter
    // shows it meanwhile from the other target: the one drawn into was shown before it took the last.
    if (!g.Presenter)
        PresentPending(job.Box, job.Drawable);
    else if (g.Size != screen)
        g.Presenter->Wait();
    EnsureTargets(screen);
    // The second context draws into the frame's own target while this one may still be copying the
    // last frame out: a split frame takes the other target.
    const int target = g.Presenter || split ? 1 - g.Current : g.Current;
    const GLuint framebuffer = g.Targets[target].Framebuffer;
    if (split)
        g.Upper->Begin(job.Slot, screen, splitRow, job.Light, g.Targets[target].Color, g.Targets[target].Depth,
                       g.TargetsMade);
    glBindFramebuffer(GL_FRAMEBUFFER, g.MsFramebuffer ? g.MsFramebuffer : framebuffer);
    glViewport(0, 0, screen.x, screen.y);
    // Until it is done this context keeps to the rows below the cut, its clear included.
    if (split) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, screen.x, splitRow);
    }
    const glm::vec4 sky = job.Light.SkyColor;
    glClearColor(sky.r, sky.g, sky.b, 1.0f);
    glClearDepth(1.0);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (job.HasCamera) {
        slot.Scene.Draw(job.Light);
        if (split) {
            glDisable(GL_SCISSOR_TEST);
            const auto waitStart = std::chrono::steady_clock::now();
            g.Upper->Finish();
            const double waitedMs = MillisecondsSince(waitStart);
            // A wait here means the second context had more to do: give it fewer rows next frame. The
            // cut stays between blocks, a step away from either end of the screen.
            constexpr int cutRows = UpperHalfDrawer::kCutRows;
            g.SplitRow.store(std::clamp(splitRow + (waitedMs > 0.25 ? cutRows : -cutRows), cutRows,
                                        (screen.y - 1) / cutRows * cutRows),
                             std::memory_order_relaxed);
            stats.DrawCalls += g.Upper->Renderer(job.Slot).Stats().DrawCalls;
        }
        slot.Effects.Draw(g.Hud->SpriteTexture());
        stats.DrawCalls += slot.Scene.Stats().DrawCalls + slot.Effects.Stats().DrawCalls;
    }
    g.Hud->Draw(glm::vec2(screen), job.Slot);
    stats.DrawCalls += g.Hud->DrawCalls();

    if (g.MsFramebuffer) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, g.MsFramebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
        glBlitFramebuffer(0, 0, screen.x, screen.y, 0, 0, screen.x, screen.y, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    }
    g.Current = target;
    if (g.Presenter) {
        // Shown as soon as the renderer's threads have finished it, while this context takes the next.
        GLsync done = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        glFlush();
        g.Presenter->Show(g.Targets[target].Color, screen, job.Box, job.Drawable, done);
    } else if (_overlapFrames && _hasFrame) {
        // Handed to the renderer's threads now and shown at the start of the next frame's drawing, so
        // they finish it while the world steps the next frame, as a GPU runs a frame behind the CPU.
        // The first frame goes up at once: the window should not stay empty a frame longer.
        glFlush();
        _pendingSize = screen;
    } else {
        Present(screen, job.Box, job.Drawable);
    }
    _hasFrame = true;
    g.Drawn = DrawnFrame{stats, job.Choosing, split, job.GatherMs + MillisecondsSince(drawStart)};
}

void Window::PresentPending(const Letterbox& box, glm::ivec2 drawable) {
    if (!_pendingSize)
        return;
    const glm::ivec2 size = *_pendingSize;
    _pendingSize.reset();
    Present(size, box, drawable);
}

void Window::Present(glm::ivec2 frameSize, const Letterbox& box, glm::ivec2 drawable) {
    // The frame shown is the one drawn last.
    BlitIntoLetterbox(_gpu->Targets[_gpu->Current].Framebuffer, frameSize, box, drawable);
    SDL_GL_SwapWindow(_window);
}

void Window::OnGlThread(const std::function<void()>& job) {
    if (_drawThread) {
        _drawThread->Post(job);
        _drawThread->Wait();
    } else {
        SDL_GL_MakeCurrent(_window, _context);
        job();
    }
}

double Window::DrawThreadCpuMilliseconds() const {
    return _drawThread ? _drawThread->CpuMilliseconds() : 0.0;
}

bool Window::ShowsOnThread() const {
    return _gpu && _gpu->Presenter;
}

std::vector<std::uint8_t> Window::ReadShown() {
    Finish();
    const glm::ivec2 size = _drawable;
    std::vector<std::uint8_t> rows;
    if (_gpu->Presenter) {
        rows = _gpu->Presenter->ReadShown(size);
    } else {
        rows.resize(static_cast<std::size_t>(size.x) * size.y * 4);
        const auto read = [size, &rows] {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
            glReadBuffer(GL_BACK);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        };
        OnGlThread(read);
    }
    return TopRowFirst(rows, size);
}

bool Window::Screenshot(const std::string& path, std::string* error) {
    Finish();
    if (!_hasFrame || !_gpu->Targets[_gpu->Current].Framebuffer) {
        *error = path + ": no frame has been drawn yet";
        return false;
    }
    const glm::ivec2 size = _gpu->Size;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size.x) * size.y * 4);
    const auto read = [this, size, &pixels] {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, _gpu->Targets[_gpu->Current].Framebuffer);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    };
    OnGlThread(read);
    // The frame is opaque whatever its alpha says.
    std::vector<std::uint8_t> image = TopRowFirst(pixels, size);
    for (std::size_t i = 3; i < image.size(); i += 4) image[i] = 255;
    return WritePng(path, size.x, size.y, image, error);
}

}  // namespace frontend
