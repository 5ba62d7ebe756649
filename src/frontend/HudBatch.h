#pragma once
// Draws the HUD's 2D pieces (rounded rectangles, sprites, glyphs) in painter's order, all from one
// vertex stream and both texture pages, so a whole HUD is one draw call unless clips change.
// Coordinates are screen pixels, origin top left, y down.
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "frontend/Gl.h"
#include "frontend/GlProgram.h"
#include "frontend/GlStreamBuffer.h"

namespace frontend {

class GlTexture;

class HudBatch {
public:
    HudBatch() = default;
    HudBatch(const HudBatch&) = delete;
    HudBatch& operator=(const HudBatch&) = delete;
    ~HudBatch();

    bool Init(std::string* error);

    /// Starts a frame on a framebuffer of `screen` pixels with the glyph and sprite pages to draw from.
    void Begin(glm::vec2 screen, const GlTexture& glyphs, const GlTexture& sprites);
    /// Only what lies inside is drawn from here on; an empty rectangle hides everything. [Units: px]
    void SetClip(glm::vec2 min, glm::vec2 max);

    /// A filled rectangle with round corners, anti-aliased; `border` > 0 draws only a ring that wide.
    /// Colours are straight alpha. [Units: px]
    void RoundedRect(glm::vec2 min, glm::vec2 max, float radius, glm::vec4 color, float border = 0.0f);
    /// A sprite tinted by `color`; `fill` < 1 with `radial` cuts it clockwise from the top, otherwise
    /// the caller crops min, max and uv. [Limit: fill 0..1]
    void Sprite(glm::vec2 min, glm::vec2 max, glm::vec4 uv, glm::vec4 color, float fill = 1.0f,
                bool radial = false);
    /// One glyph from the glyph page.
    void Glyph(glm::vec2 min, glm::vec2 max, glm::vec4 uv, glm::vec4 color);

    /// Draws what is queued.
    void End();
    int DrawCalls() const { return _drawCalls; }

private:
    struct Vertex {
        glm::vec2 Position;
        glm::vec2 Uv;
        glm::vec2 Local;  // -1..1 across the quad
        glm::vec4 Color;
        glm::vec4 Shape;  // half width, half height, radius, mode
        glm::vec4 Extra;  // border, fill, radial
    };
    void Quad(glm::vec2 min, glm::vec2 max, glm::vec4 uv, glm::vec4 color, glm::vec4 shape, glm::vec4 extra);
    void Flush();

    GlProgram _program;
    GLuint _vao = 0;
    GlStreamBuffer _buffer;
    std::vector<Vertex> _vertices;
    glm::vec2 _screen{1.0f};
    bool _clipping = false;
    glm::ivec4 _scissor{0};
    int _drawCalls = 0;
};

}  // namespace frontend
