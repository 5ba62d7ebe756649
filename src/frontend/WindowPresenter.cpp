/*
 * Puts finished frames on screen from a second GL context that shares textures with the drawing
 * one. Start creates that context and hands it to a DrawThread. Show then posts one job per frame,
 * which waits on the frame's fence, copies its texture into the window and swaps.
 */
#include "frontend/WindowPresenter.h"

#include <SDL.h>

#include "frontend/LetterboxBlit.h"

namespace frontend {

std::unique_ptr<WindowPresenter> WindowPresenter::Start(SDL_Window* window, void* context,
                                                        std::string* error) {
    std::unique_ptr<WindowPresenter> presenter(new WindowPresenter());
    presenter->_window = window;
    // Sharing is with whichever context is current, so `context` must be current on entry;
    // clearing the attribute afterwards keeps later contexts separate.
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
    presenter->_context = SDL_GL_CreateContext(window);
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    if (!presenter->_context) {
        *error = std::string("no second OpenGL context to show frames with: ") + SDL_GetError();
        SDL_GL_MakeCurrent(window, context);
        return nullptr;
    }
    // Created current here; its thread takes it over.
    SDL_GL_MakeCurrent(window, context);
    presenter->_thread = std::make_unique<DrawThread>(window, presenter->_context);
    // On failure the presenter's destructor frees the new context.
    if (!presenter->_thread->Ready(error))
        return nullptr;
    return presenter;
}

WindowPresenter::~WindowPresenter() {
    if (_thread) {
        std::string unused;
        if (_thread->Ready(&unused))
            _thread->Post([this] { glDeleteFramebuffers(1, &_read); });
        // The thread goes first, as the context deleted below is the one it draws with.
        _thread.reset();
    }
    if (_context)
        SDL_GL_DeleteContext(_context);
}

void WindowPresenter::Show(GLuint color, glm::ivec2 frameSize, const Letterbox& box, glm::ivec2 drawable,
                           GLsync done) {
    _thread->Post([=, this] { Present(color, frameSize, box, drawable, done); });
}

void WindowPresenter::Wait() {
    _thread->Wait();
}

std::vector<std::uint8_t> WindowPresenter::ReadShown(glm::ivec2 size) {
    // Four bytes per pixel, so 540 by 960 takes 2,073,600 bytes.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size.x) * size.y * 4);
    _thread->Post([size, &rgba] {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    });
    // The job writes into the local vector, so it must end before the return.
    _thread->Wait();
    return rgba;
}

void WindowPresenter::Present(GLuint color, glm::ivec2 frameSize, const Letterbox& box, glm::ivec2 drawable,
                              GLsync done) {
    glClientWaitSync(done, GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
    glDeleteSync(done);
    // Framebuffer objects are not shared between contexts, so it is made here, on the presenter's
    // thread, at the first frame.
    if (!_read)
        glGenFramebuffers(1, &_read);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _read);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    BlitIntoLetterbox(_read, frameSize, box, drawable);
    SDL_GL_SwapWindow(_window);
}

}  // namespace frontend
