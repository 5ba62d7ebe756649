/*
 * Draws the rows of a frame from a split row upwards on a second thread, with its own OpenGL
 * context that shares textures with the window's. Start creates the context and the thread, and
 * Ready waits until the renderers are built. For each frame, Begin posts a job and Finish waits
 * until it is done. One mutex and one condition variable carry the flags both ways, and the
 * destructor stops the thread before removing the context.
 */
#include "frontend/UpperHalfDrawer.h"

#include <chrono>

#include <SDL.h>

namespace frontend {

// The window's context must be current on the calling thread, because the new one shares with
// whichever is current.
std::unique_ptr<UpperHalfDrawer> UpperHalfDrawer::Start(SDL_Window* mainWindow, void* mainContext,
                                                        RenderQuality quality, std::string* error) {
    std::unique_ptr<UpperHalfDrawer> drawer(new UpperHalfDrawer());
    drawer->_hidden = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!drawer->_hidden) {
        *error = std::string("no window for a second context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
    drawer->_context = SDL_GL_CreateContext(drawer->_hidden);
    // SDL attributes are global and would affect contexts created later, so sharing is switched
    // off again.
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    // Creating a context makes it current here. The window's is restored before the thread starts,
    // since a context can be current on only one thread at a time.
    SDL_GL_MakeCurrent(mainWindow, mainContext);
    if (!drawer->_context) {
        *error = std::string("no second OpenGL context: ") + SDL_GetError();
        SDL_DestroyWindow(drawer->_hidden);
        drawer->_hidden = nullptr;
        return nullptr;
    }
    // Only constructed here; Init runs on the drawing thread, where the second context is current.
    for (auto& renderer : drawer->_renderers) renderer = std::make_unique<SceneRenderer>();
    drawer->_thread = std::thread([d = drawer.get(), quality] { d->Run(quality); });
    return drawer;
}

UpperHalfDrawer::~UpperHalfDrawer() {
    if (_thread.joinable()) {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _quit = true;
        }
        _wake.notify_all();
        // The thread frees its OpenGL objects and lets go of the context on its way out, so the
        // join must come before the deletion.
        _thread.join();
    }
    if (_context)
        SDL_GL_DeleteContext(_context);
    if (_hidden)
        SDL_DestroyWindow(_hidden);
}

bool UpperHalfDrawer::Ready(std::string* error) {
    std::unique_lock<std::mutex> lock(_mutex);
    _wake.wait(lock, [this] { return _built || _buildFailed; });
    if (_buildFailed)
        *error = _buildError;
    return _built;
}

// Returns without waiting for the drawing. Call it only after Ready returned true, as a failed
// build ends the thread, and after Finish for the previous job, since Draw reads these fields
// without the lock.
void UpperHalfDrawer::Begin(int slot, glm::ivec2 size, int splitRow, const SceneLighting& light, GLuint color,
                            GLuint depth, int made) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _slot = slot;
        _size = size;
        _splitRow = splitRow;
        _light = light;
        _color = color;
        _depth = depth;
        _made = made;
        _job = true;
    }
    _wake.notify_all();
}

void UpperHalfDrawer::Finish() {
    std::unique_lock<std::mutex> lock(_mutex);
    _wake.wait(lock, [this] { return !_job; });
}

void UpperHalfDrawer::Run(RenderQuality quality) {
    SDL_GL_MakeCurrent(_hidden, _context);
    std::string error;
    bool built = true;
    // Stops initialising at the first failure, so `error` belongs to the renderer that failed.
    for (auto& renderer : _renderers) built = built && renderer->Init(quality, &error);
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _built = built;
        _buildFailed = !built;
        _buildError = error;
    }
    _wake.notify_all();
    while (built) {
        {
            std::unique_lock<std::mutex> lock(_mutex);
            _wake.wait(lock, [this] { return _job || _quit; });
            // Quitting takes precedence over a job that is still waiting.
            if (_quit)
                break;
        }
        Draw();
        {
            std::lock_guard<std::mutex> lock(_mutex);
            // Cleared only after Draw has returned, which is what Finish waits for.
            _job = false;
        }
        _wake.notify_all();
    }
    // These need the context to be current, so they are released here and not in the destructor.
    for (auto& renderer : _renderers) renderer.reset();
    for (Target& t : _targets) FreeTarget(t);
    SDL_GL_MakeCurrent(_hidden, nullptr);
}

void UpperHalfDrawer::Draw() {
    const auto start = std::chrono::steady_clock::now();
    const Target& target = TargetFor(_color, _depth, _made);
    glBindFramebuffer(GL_FRAMEBUFFER, target.Framebuffer);
    glViewport(0, 0, _size.x, _size.y);
    glEnable(GL_SCISSOR_TEST);
    // Rows count from the bottom in OpenGL: with height 720 and split 360, rows 360 to 719 are
    // cleared and drawn. The viewport stays full size so that the picture lines up with the rest
    // of the frame.
    glScissor(0, _splitRow, _size.x, _size.y - _splitRow);
    const glm::vec4 sky = _light.SkyColor;
    glClearColor(sky.r, sky.g, sky.b, 1.0f);
    glClearDepth(1.0);
    // glClear leaves depth untouched while depth writes are off.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    _renderers[_slot]->Draw(_light);
    glDisable(GL_SCISSOR_TEST);
    // Taken before glFinish, so it covers issuing the commands and not the wait for them to
    // complete.
    _drawMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // The window's context draws over these rows next: they must be in memory, not in this context's
    // queue.
    glFinish();
}

// Framebuffer objects are not shared between contexts, though textures are, so this context keeps
// its own for each pair of textures.
UpperHalfDrawer::Target& UpperHalfDrawer::TargetFor(GLuint color, GLuint depth, int made) {
    if (made != _targetsMade) {
        // Over textures since deleted, which the names may now stand for again.
        for (Target& t : _targets) FreeTarget(t);
        _targetsMade = made;
    }
    for (Target& t : _targets) {
        if (t.Framebuffer && t.Color == color && t.Depth == depth)
            return t;
    }
    Target& target = _targets[_nextTarget];
    // The two slots are refilled in turn, so the older entry gives way.
    _nextTarget = 1 - _nextTarget;
    FreeTarget(target);
    target.Color = color;
    target.Depth = depth;
    glGenFramebuffers(1, &target.Framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, target.Framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
    return target;
}

void UpperHalfDrawer::FreeTarget(Target& target) {
    // OpenGL ignores the name 0, so a slot without a framebuffer can be passed as well.
    glDeleteFramebuffers(1, &target.Framebuffer);  // the frame's textures are the window's
    target = {};
}

}  // namespace frontend
