#pragma once
// Shows finished frames in the window from a GL context and a thread of their own. A software renderer
// finishes every triangle the context has been given before it swaps the window's buffers: a frame
// shown from the context that draws the next one waits for the part of it already handed over, and
// that context issues nothing meanwhile. A context of its own waits only for the frame it shows (a fence
// of the drawing context's), copies it into the window and swaps, while the drawing context goes on
// with the next frame.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "frontend/DrawThread.h"
#include "frontend/Gl.h"
#include "frontend/Letterbox.h"

struct SDL_Window;

namespace frontend {

class WindowPresenter {
public:
    /// Opens a context that shares the objects of `context` (current on this thread, drawing into
    /// `window`) and starts its thread, which makes it current on `window` too (GLX allows a window to be
    /// current on two threads; EGL does not). nullptr with a one-line message when the platform cannot;
    /// `context` is current again on return.
    static std::unique_ptr<WindowPresenter> Start(SDL_Window* window, void* context, std::string* error);
    WindowPresenter(const WindowPresenter&) = delete;
    WindowPresenter& operator=(const WindowPresenter&) = delete;
    /// Shows the frame in hand, stops the thread and frees its context.
    ~WindowPresenter();

    /// Hands over a frame of `frameSize` pixels in `color` (a texture of the shared objects), finished
    /// once `done` (a fence of the drawing context, flushed, which this takes over) has signalled, to go
    /// into the game area `box` of a window of `drawable` pixels, bars black. Waits for the frame handed
    /// over before to be shown first.
    void Show(GLuint color, glm::ivec2 frameSize, const Letterbox& box, glm::ivec2 drawable, GLsync done);
    /// Waits for the frame handed over to be shown; its texture may then be drawn over.
    void Wait();
    /// What the window shows, `size` pixels from its bottom left, rows from the bottom: its back buffer,
    /// which a software renderer keeps as it was shown.
    std::vector<std::uint8_t> ReadShown(glm::ivec2 size);

private:
    WindowPresenter() = default;
    void Present(GLuint color, glm::ivec2 frameSize, const Letterbox& box, glm::ivec2 drawable, GLsync done);

    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    GLuint _read = 0;  // this context's framebuffer over a frame's texture; on the thread only
    std::unique_ptr<DrawThread> _thread;
};

}  // namespace frontend
