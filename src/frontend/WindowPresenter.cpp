#include "frontend/WindowPresenter.h"

#include <SDL.h>

namespace frontend {

std::unique_ptr<WindowPresenter> WindowPresenter::Start(SDL_Window* window, void* context, std::string* error) {
    std::unique_ptr<WindowPresenter> presenter(new WindowPresenter());
    presenter->_window = window;
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
    presenter->_context = SDL_GL_CreateContext(window);
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    SDL_GL_MakeCurrent(window, context);
    if (!presenter->_context) {
        *error = std::string("no second OpenGL context to show frames with: ") + SDL_GetError();
        return nullptr;
    }
    presenter->_thread = std::thread([p = presenter.get()] { p->Run(); });
    return presenter;
}

WindowPresenter::~WindowPresenter() {
    if (_thread.joinable()) {
        {
            std::unique_lock<std::mutex> lock(_mutex);
            _wake.wait(lock, [this] { return !_busy; });
            _quit = true;
        }
        _wake.notify_all();
        _thread.join();
    }
    if (_context)
        SDL_GL_DeleteContext(_context);
}

void WindowPresenter::Show(GLuint color, glm::ivec2 frameSize, const Letterbox& box, glm::ivec2 drawable,
                           GLsync done) {
    {
        std::unique_lock<std::mutex> lock(_mutex);
        _wake.wait(lock, [this] { return !_busy; });
        _frame = {color, frameSize, drawable, box, done};
        _busy = true;
    }
    _wake.notify_all();
}

void WindowPresenter::Wait() {
    std::unique_lock<std::mutex> lock(_mutex);
    _wake.wait(lock, [this] { return !_busy; });
}

void WindowPresenter::Run() {
    SDL_GL_MakeCurrent(_window, _context);
    glGenFramebuffers(1, &_read);
    for (;;) {
        Frame frame;
        {
            std::unique_lock<std::mutex> lock(_mutex);
            _wake.wait(lock, [this] { return _busy || _quit; });
            if (!_busy)
                break;
            frame = _frame;
        }
        Present(frame);
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _busy = false;
        }
        _wake.notify_all();
    }
    glDeleteFramebuffers(1, &_read);
    SDL_GL_MakeCurrent(_window, nullptr);
}

void WindowPresenter::Present(const Frame& frame) {
    glClientWaitSync(frame.Done, GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
    glDeleteSync(frame.Done);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _read);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, frame.Color, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, frame.Drawable.x, frame.Drawable.y);
    // Into the window's game area as it is now (a frame drawn before a resize is stretched to fit), bars
    // black. GL counts rows from the bottom.
    const glm::ivec2 area(frame.Box.Size);
    if (area != frame.Drawable) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    const int x0 = static_cast<int>(frame.Box.Origin.x);
    const int y0 = frame.Drawable.y - static_cast<int>(frame.Box.Origin.y) - area.y;
    glBlitFramebuffer(0, 0, frame.Size.x, frame.Size.y, x0, y0, x0 + area.x, y0 + area.y, GL_COLOR_BUFFER_BIT,
                      area == frame.Size ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    SDL_GL_SwapWindow(_window);
}

}  // namespace frontend
