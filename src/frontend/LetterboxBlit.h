#pragma once
// Puts a finished frame up in the window: stretched into the game area of a letterbox fit, the bars
// cleared black. Used wherever a frame reaches the window, on whichever thread holds the context.
#include <glm/vec2.hpp>

#include "frontend/Gl.h"
#include "frontend/Letterbox.h"

namespace frontend {

/// Copies `frameSize` pixels of `readFramebuffer` into the window's default framebuffer of size
/// `drawable`, inside `box` (window units, top-left origin). Leaves both framebuffer bindings at 0.
void BlitIntoLetterbox(GLuint readFramebuffer, glm::ivec2 frameSize, const Letterbox& box,
                       glm::ivec2 drawable);

}  // namespace frontend
