#pragma once
// Draws the upper part of the scene in a second GL context on a thread of its own, while the window's
// context draws the rest. A software rasterizer transforms, sets up and bins every triangle on the
// thread that issued the draw, and with a crowd in view that alone filled the frame: two contexts, each
// given the shapes that reach into its rows, share it. The frame is cut at a row the window moves from
// frame to frame so that both finish together. Each row is drawn by one context with the same shaders
// and the same shapes in the same order, so the picture is the one a single context draws.
// It draws straight into the window's frame (its colour and depth textures, shared between the
// contexts), in rows no draw of the window's context touches until Finish: copying its rows over
// instead, by a blit or by a draw that samples them, made the software renderer wait for all the
// window's own rows to be rasterized first, 2 to 4 ms a frame on the drawing thread.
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

    /// The cut lies on a multiple of this many rows. A software rasterizer shades and writes a frame in
    /// blocks of 4 by 4 pixels at multiples of 4 (llvmpipe: a block is read and written whole, its
    /// mask applied between), so with the cut between blocks no block is written by both contexts.
    static constexpr int kCutRows = 16;
    /// Starts drawing rows [splitRow, size.y) of a frame of `size` (rows counted from the bottom, as
    /// GL does) from the renderer of `slot` on the thread, into the frame whose colour texture is
    /// `color` and whose depth and stencil texture is `depth` (objects of the window's context, which
    /// shares them), clearing those rows first. `made` counts the times the window has made its frames'
    /// textures: a name may come back for a new texture. Until Finish the window's context must not
    /// draw into those rows. [Units: screen px] [Limit: splitRow a multiple of kCutRows]
    void Begin(int slot, glm::ivec2 size, int splitRow, const SceneLighting& light, GLuint color, GLuint depth,
               int made);
    /// Waits for the draw begun to be done, its pixels in the frame.
    void Finish();
    /// Time the thread spent issuing the last draw, the rasterizer's own threads not counted.
    /// [Units: ms]
    double LastDrawMs() const { return _drawMs; }

private:
    /// This context's framebuffer over one of the window's frames (framebuffers are not shared).
    struct Target {
        GLuint Framebuffer = 0, Color = 0, Depth = 0;
    };
    UpperHalfDrawer() = default;
    void Run(RenderQuality quality);
    void Draw();
    /// The framebuffer over the frame of Begin; all are made anew when the window's frames were.
    Target& TargetFor(GLuint color, GLuint depth, int made);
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
    GLuint _color = 0, _depth = 0;
    int _made = 0;         // Begin's, for the thread
    int _targetsMade = -1;  // the making of the window's frames that _targets were made over
    int _nextTarget = 0;   // the one replaced when neither fits
    Target _targets[2];
    double _drawMs = 0.0;
};

}  // namespace frontend
