#pragma once
// The game's window: an SDL2 window with an OpenGL 3.3 core context, portrait and letterboxed, high-DPI
// aware, vsynced. Each frame the app polls events into the world's input, steps the world, then has
// the window draw the world (scene through the main camera, effects, HUD) and present it. On a
// software rasterizer it draws at Fast quality (see RenderQuality), issues its GL calls on a thread of
// its own (see DrawThread), so the world steps while the last frame is drawn, has a second context on
// a thread of its own draw the upper rows of the scene (see UpperHalfDrawer) and presents each frame at
// the next Render, so the rasterizer's threads finish it while the world steps. The last frame stays
// readable for screenshots.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "frontend/DrawThread.h"
#include "frontend/InputMapper.h"
#include "frontend/Letterbox.h"
#include "frontend/WindowOptions.h"

struct SDL_Window;

namespace platform {
class World;
}

namespace frontend {

struct FrameDrawStats {
    int DrawCalls = 0;
    int MeshInstances = 0;
    int Culled = 0;
    /// Triangles handed to the rasterizer by the scene's meshes, before back faces are dropped.
    int Triangles = 0;
    /// Blob shadows laid on the ground.
    int Shadows = 0;
    int Particles = 0;
    /// Pieces of trail ribbons drawn.
    int TrailSegments = 0;
    int HudShapes = 0;
    /// GL contexts that drew the scene: 2 when a second one drew its upper rows.
    int Contexts = 1;
};

class Window {
public:
    /// Opens the window; nullptr with a one-line message when there is no display, no OpenGL 3.3 or
    /// no usable font.
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string* error);
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window();

    /// Fills this frame's input of `world` from the window's events and gives the world the current
    /// screen size (cameras and HUD). False once the player has closed the window.
    bool PollEvents(platform::World& world);
    /// Draws `world` as it is after its step and shows it; at Fast quality (FastOverlapsFrames) it is
    /// shown at the start of the next Render instead, once the renderer's threads have finished it.
    /// Everything the frame shows is read from the world here; with a draw thread it is drawn there
    /// while the caller goes on (the next Render waits for it).
    void Render(platform::World& world);
    /// Waits for the frame the last Render handed to the draw thread to be drawn, so that Stats()
    /// describe it. Without a draw thread every frame is drawn by the end of its Render.
    void Finish();
    /// Writes the last frame drawn (the game area, without bars) to a PNG file. False with a message
    /// when nothing has been drawn yet or the file cannot be written.
    bool Screenshot(const std::string& path, std::string* error);

    /// Covers the whole display (or goes back to a window); the game asks through Application::FullScreen,
    /// which PollEvents follows.
    void SetFullScreen(bool on);
    bool FullScreen() const { return _fullScreen; }

    /// Sets the window's size, as a player dragging its border would. [Units: window points] [Limit: > 0]
    void Resize(int width, int height);

    /// The screen the world sees: the game area in device pixels (in window points when a software
    /// renderer draws a high-DPI window at point size). [Units: screen px]
    glm::ivec2 ScreenSize() const { return _screen; }
    /// The display's refresh rate, 0 when unknown. [Units: Hz]
    int RefreshRate() const;
    bool VSyncOn() const { return _vsync; }
    /// True while the player has the window minimised: nothing is drawn then.
    bool IsMinimized() const;
    /// Whether the loop should pace itself to `targetFps` (vsync off, or a display much faster).
    bool NeedsPacing(double targetFps) const;
    /// The figures of the last frame drawn to the end: with a draw thread, the one before the last
    /// Render until Finish (or Screenshot) has waited for the last.
    const FrameDrawStats& Stats() const { return _stats; }
    SceneLighting& Lighting();

    /// The GL_RENDERER string of the context ("llvmpipe (LLVM 15.0.6, 256 bits)", a GPU's name).
    const std::string& RendererName() const { return _renderer; }
    /// True when the context rasterizes on the CPU (llvmpipe, softpipe, swrast): frames are then drawn
    /// with the cheaper settings of WindowOptions.
    bool SoftwareRenderer() const { return _software; }
    /// The quality frames are drawn at, Auto resolved for this renderer.
    RenderQuality Quality() const { return _quality; }
    /// Samples per pixel of the frames drawn; 0 when multisampling is off.
    int Samples() const;
    /// True when a second GL context is there to draw the upper rows of the scene
    /// (WindowOptions::FastSplitsFrames on a software renderer at Fast quality without multisampling,
    /// where the platform allowed it); it draws them in frames after one of many triangles.
    bool SplitsFrames() const;
    /// True when the window's GL calls are issued on a thread of its own (WindowOptions::FastDrawsOnThread
    /// on a software renderer at Fast quality).
    bool DrawsOnThread() const { return _drawThread != nullptr; }
    /// CPU time the draw thread has used so far; 0 without one. [Units: ms]
    double DrawThreadCpuMilliseconds() const;
    /// True when finished frames are shown from a context and thread of their own
    /// (WindowOptions::FastShowsOnThread, with a draw thread).
    bool ShowsOnThread() const;
    /// What the window shows, bars included, rows from the top, once the last frame drawn has gone up
    /// as far as it goes by now (with FastOverlapsFrames and no presenter, it waits for the next Render).
    /// A software renderer keeps its back buffer as it was shown; a GPU's is undefined after a swap.
    std::vector<std::uint8_t> ReadShown();

private:
    struct Gpu;
    struct FrameJob;
    Window() = default;
    bool Init(const WindowOptions& options, std::string* error);
    void UpdateGeometry();
    void EnsureTargets(glm::ivec2 size);
    void Publish(platform::World& world);
    /// Draws a frame gathered by Render: on the draw thread when there is one. It reads no scene object.
    void DrawFrame(const FrameJob& job);
    /// Takes over the figures of the frame drawn last, once it is done.
    void CollectDrawn();
    /// Copies the frame drawn at `frameSize` into the window's game area `box` (of a window of
    /// `drawable` pixels) and shows it.
    void Present(glm::ivec2 frameSize, const Letterbox& box, glm::ivec2 drawable);
    void PresentPending(const Letterbox& box, glm::ivec2 drawable);
    /// Runs `job` where the window's GL context is current (the draw thread, when there is one) and
    /// waits for it.
    void OnGlThread(const std::function<void()>& job);

    WindowOptions _options;
    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    std::unique_ptr<Gpu> _gpu;
    /// Issues the GL calls when the window draws on a thread of its own; destroyed before _gpu.
    std::unique_ptr<DrawThread> _drawThread;
    int _slot = 0;  // of the frame gathered last
    InputMapper _input;
    Letterbox _box;  // in drawable pixels
    glm::ivec2 _drawable{0};
    glm::ivec2 _screen{0};
    std::string _renderer;
    bool _software = false;
    RenderQuality _quality = RenderQuality::Full;
    bool _vsync = false;
    bool _fullScreen = false;
    bool _overlapFrames = false;
    // Touched only by the frames' drawing (on the draw thread when there is one).
    bool _hasFrame = false;
    std::optional<glm::ivec2> _pendingSize;  // a frame drawn (at this size) but not yet shown
    bool _metricsInstalled = false;
    FrameDrawStats _stats;
};

}  // namespace frontend
