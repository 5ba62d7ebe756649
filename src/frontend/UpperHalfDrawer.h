#pragma once
// Draws the upper part of the scene in a second GL context on a thread of its own, while the window's
// context draws the rest. A software rasterizer transforms, sets up and bins every triangle on the
// thread that issued the draw, and with a crowd in view that alone filled the frame: two contexts, each
// given the shapes that reach into its rows, share it. The frame is cut at a row the window moves from
// frame to frame so that both finish together. Each row is drawn by one context with the same shaders
// and the same shapes in the same order, so the picture is the one a single context draws.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <glm/vec2.hpp>

#include "frontend/Gl.h"
#include "frontend/RenderQuality.h"
#include "frontend/SceneLighting.h"
#include "frontend/SceneRenderer.h"

struct SDL_Window;

namespace frontend {

class UpperHalfDrawer {
public:
    /// Opens a context that shares the objects of `mainContext` (current on this thread, drawing into
    /// `mainWindow`), on a hidden window of its own, and starts its thread, which builds a SceneRenderer at
    /// `quality` there. nullptr with a one-line message when the platform cannot; the window then draws
    /// alone. `mainContext` is current again on return.
    static std::unique_ptr<UpperHalfDrawer> Start(SDL_Window* mainWindow, void* mainContext,
                                                  RenderQuality quality, std::string* error);
    UpperHalfDrawer(const UpperHalfDrawer&) = delete;
    UpperHalfDrawer& operator=(const UpperHalfDrawer&) = delete;
    /// Finishes a draw in progress, stops the thread and frees its objects in its context.
    ~UpperHalfDrawer();

    /// Waits for the thread's renderer to be built; false with its message when it could not be.
    bool Ready(std::string* error);
    /// Frames prepared at once: the window gathers the next frame into one while the other is drawn.
    static constexpr int Slots = 2;
    /// The renderer the window's Prepare hands the upper shapes of a frame in `slot` to. A slot is
    /// prepared only while no draw of it is in progress (between its Finish and its next Begin).
    SceneRenderer& Renderer(int slot) { return *_renderers[slot]; }

    /// Starts drawing rows [splitRow, size.y) of a frame of `size` (rows counted from the bottom, as
    /// GL does) from the renderer of `slot` on the thread, into the next of its two targets: the window
    /// may still be reading the other in the frame it has not finished. [Units: screen px]
    void Begin(int slot, glm::ivec2 size, int splitRow, const SceneLighting& light);
    /// Waits for the draw begun to be done, its pixels in ColorTexture and DepthTexture.
    void Finish();
    GLuint ColorTexture() const { return _targets[_current].Color; }
    GLuint DepthTexture() const { return _targets[_current].Depth; }
    /// Time the thread spent issuing the last draw, the rasterizer's own threads not counted.
    /// [Units: ms]
    double LastDrawMs() const { return _drawMs; }

private:
    struct Target {
        GLuint Framebuffer = 0, Color = 0, Depth = 0;
        glm::ivec2 Size{0};
    };
    UpperHalfDrawer() = default;
    void Run(RenderQuality quality);
    void Draw();
    void EnsureTarget(Target& target, glm::ivec2 size);
    static void FreeTarget(Target& target);

    SDL_Window* _hidden = nullptr;
    void* _context = nullptr;
    std::unique_ptr<SceneRenderer> _renderers[Slots];
    std::thread _thread;
    std::mutex _mutex;
    std::condition_variable _wake;
    // Guarded by _mutex.
    bool _built = false, _buildFailed = false, _job = false, _quit = false;
    std::string _buildError;
    // Set by Begin for the thread, read back after Finish.
    glm::ivec2 _size{0};
    int _splitRow = 0;
    int _slot = 0;
    SceneLighting _light;
    int _current = 0;
    Target _targets[2];
    double _drawMs = 0.0;
};

}  // namespace frontend
