#include "frontend/LetterboxBlit.h"

namespace frontend {

void BlitIntoLetterbox(GLuint readFramebuffer, glm::ivec2 frameSize, const Letterbox& box,
                       glm::ivec2 drawable) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, drawable.x, drawable.y);
    // A frame drawn before a resize is stretched to fit the area as it is now. GL counts rows from
    // the bottom.
    const glm::ivec2 area(box.Size);
    if (area != drawable) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    const int x0 = static_cast<int>(box.Origin.x);
    const int y0 = drawable.y - static_cast<int>(box.Origin.y) - area.y;
    glBlitFramebuffer(0, 0, frameSize.x, frameSize.y, x0, y0, x0 + area.x, y0 + area.y, GL_COLOR_BUFFER_BIT,
                      area == frameSize ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace frontend
