/*
 * Gathers rectangles, glyphs and sprites as screen-pixel quads in one vertex list and draws them
 * with one shader, in the order they were added. After one Init, a frame runs Begin, then any mix
 * of SetClip and shape calls, then End. The shape calls only append vertices through Quad; GL
 * draws them when Flush runs, from End or from SetClip when the clip changes. The program,
 * textures and blend state set in Begin must still hold at that point.
 */
#include "frontend/HudBatch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "frontend/GlTexture.h"

namespace frontend {

namespace {

// Carried in Shape.w and told apart in the fragment shader by thresholds at 0.5 and 1.5, so one
// draw call can mix all three kinds.
constexpr float kModeRect = 0.0f, kModeGlyph = 1.0f, kModeSprite = 2.0f;

// Maps pixels with y down to clip space with y up: on a 1920 by 1080 screen, (960, 0) becomes (0,
// 1).
const char* kHudVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec2 aLocal;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aShape;
layout(location = 5) in vec4 aExtra;
uniform vec2 uScreen;
out vec2 vUv;
out vec2 vLocal;
out vec4 vColor;
flat out vec4 vShape;
flat out vec4 vExtra;
void main() {
    vUv = aUv;
    vLocal = aLocal;
    vColor = aColor;
    vShape = aShape;
    vExtra = aExtra;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// Outputs premultiplied colour, taking sprite texels as premultiplied already. A rectangle's edge
// comes from its signed distance d in pixels, negative inside; with a border of 2, coverage is 1
// at d = -1, 0.5 at d = -2 and 0 at d = -3, which leaves a ring.
const char* kHudFragment = R"(#version 330 core
in vec2 vUv;
in vec2 vLocal;
in vec4 vColor;
flat in vec4 vShape;
flat in vec4 vExtra;
uniform sampler2D uGlyphs;
uniform sampler2D uSprites;
out vec4 fragColor;
float RoundBox(vec2 p, vec2 halfSize, float r) {
    vec2 q = abs(p) - halfSize + vec2(r);
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
void main() {
    vec4 straight = vColor;
    float mode = vShape.w;
    vec4 c;
    if (mode < 0.5) {
        vec2 halfSize = vShape.xy;
        float d = RoundBox(vLocal * halfSize, halfSize, vShape.z);
        float a = clamp(0.5 - d, 0.0, 1.0);
        if (vExtra.x > 0.0) a *= clamp(0.5 + d + vExtra.x, 0.0, 1.0);
        c = vec4(straight.rgb, 1.0) * straight.a * a;
    } else if (mode < 1.5) {
        float a = texture(uGlyphs, vUv).r;
        c = vec4(straight.rgb, 1.0) * straight.a * a;
    } else {
        c = texture(uSprites, vUv) * vec4(straight.rgb * straight.a, straight.a);
        if (vExtra.y < 1.0 && vExtra.z > 0.5) {
            // Radial fill: clockwise from the top, as a timer or a progress ring runs.
            float angle = atan(vLocal.x, -vLocal.y);  // 0 at the top, growing clockwise (y is down)
            float turn = fract(angle / 6.2831853 + 1.0);
            if (turn > vExtra.y) discard;
        }
    }
    if (c.a <= 0.0) discard;
    fragColor = c;
}
)";

}  // namespace

HudBatch::~HudBatch() {
    glDeleteVertexArrays(1, &_vao);
}

bool HudBatch::Init(std::string* error) {
    if (!_program.Build("hud", kHudVertex, kHudFragment, error))
        return false;
    _buffer.Init();
    glGenVertexArrays(1, &_vao);
    glBindVertexArray(_vao);
    // glVertexAttribPointer records the buffer bound here in the vertex array, so the buffer must
    // exist by now and Flush needs to bind only the vertex array to draw.
    glBindBuffer(GL_ARRAY_BUFFER, _buffer.Id());
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    const struct {
        GLint Size;
        std::size_t Offset;
    } attributes[] = {{2, offsetof(Vertex, Position)}, {2, offsetof(Vertex, Uv)},
                      {2, offsetof(Vertex, Local)},    {4, offsetof(Vertex, Color)},
                      {4, offsetof(Vertex, Shape)},    {4, offsetof(Vertex, Extra)}};
    for (GLuint a = 0; a < 6; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, attributes[a].Size, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(attributes[a].Offset));
    }
    glBindVertexArray(0);
    return true;
}

void HudBatch::Begin(glm::vec2 screen, const GlTexture& glyphs, const GlTexture& sprites) {
    // At least 1 by 1, since the vertex shader divides by it.
    _screen = glm::max(screen, glm::vec2(1.0f));
    _vertices.clear();
    _drawCalls = 0;
    _clipping = false;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    // The source factor is GL_ONE because the shader has already multiplied colour by alpha.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    _program.Use();
    _program.Set("uScreen", _screen);
    _program.Set("uGlyphs", 0);
    _program.Set("uSprites", 1);
    glyphs.Bind(0);
    sprites.Bind(1);
}

// Takes pixels with y down. On a screen 1080 high, a box from y 100 to 300 gives a scissor
// starting at row 780 with height 200; a box covering the whole screen turns clipping off.
void HudBatch::SetClip(glm::vec2 min, glm::vec2 max) {
    const bool whole = min.x <= 0.0f && min.y <= 0.0f && max.x >= _screen.x && max.y >= _screen.y;
    // GL's scissor counts rows from the bottom.
    const glm::ivec4 box(static_cast<int>(std::floor(min.x)), static_cast<int>(std::floor(_screen.y - max.y)),
                         std::max(0, static_cast<int>(std::ceil(max.x - min.x))),
                         std::max(0, static_cast<int>(std::ceil(max.y - min.y))));
    if (whole == !_clipping && (whole || box == _scissor))
        return;
    // Quads already queued belong to the old clip, so they are drawn before the scissor changes.
    Flush();
    _clipping = !whole;
    _scissor = box;
    if (_clipping) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(box.x, box.y, box.z, box.w);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

void HudBatch::Quad(glm::vec2 min, glm::vec2 max, glm::vec4 uv, glm::vec4 color, glm::vec4 shape,
                    glm::vec4 extra) {
    const Vertex tl{min, {uv.x, uv.y}, {-1, -1}, color, shape, extra};
    const Vertex tr{{max.x, min.y}, {uv.z, uv.y}, {1, -1}, color, shape, extra};
    const Vertex br{max, {uv.z, uv.w}, {1, 1}, color, shape, extra};
    const Vertex bl{{min.x, max.y}, {uv.x, uv.w}, {-1, 1}, color, shape, extra};
    _vertices.insert(_vertices.end(), {tl, tr, br, tl, br, bl});
}

void HudBatch::RoundedRect(glm::vec2 min, glm::vec2 max, float radius, glm::vec4 color, float border) {
    // Written as a negation so that NaN corners are rejected along with empty or reversed ones.
    if (!(max.x > min.x && max.y > min.y) || color.a <= 0.0f)
        return;
    const glm::vec2 half = (max - min) * 0.5f;
    // A radius above half the shorter side would break the distance formula; a 40 by 20 box gets
    // at most 10.
    radius = std::clamp(radius, 0.0f, std::min(half.x, half.y));
    Quad(min, max, glm::vec4(0.0f), color, glm::vec4(half, radius, kModeRect), glm::vec4(border, 1, 0, 0));
}

void HudBatch::Sprite(glm::vec2 min, glm::vec2 max, glm::vec4 uv, glm::vec4 color, float fill, bool radial) {
    if (!(max.x > min.x && max.y > min.y) || color.a <= 0.0f || fill <= 0.0f)
        return;
    // A radial fill of 0.25 keeps the quarter that runs from the top round to the right.
    Quad(min, max, uv, color, glm::vec4((max - min) * 0.5f, 0.0f, kModeSprite),
         glm::vec4(0.0f, std::min(fill, 1.0f), radial ? 1.0f : 0.0f, 0.0f));
}

void HudBatch::Glyph(glm::vec2 min, glm::vec2 max, glm::vec4 uv, glm::vec4 color) {
    if (color.a <= 0.0f)
        return;
    Quad(min, max, uv, color, glm::vec4((max - min) * 0.5f, 0.0f, kModeGlyph), glm::vec4(0.0f, 1, 0, 0));
}

void HudBatch::Flush() {
    if (_vertices.empty())
        return;
    glBindVertexArray(_vao);
    _buffer.Fill(_vertices);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(_vertices.size()));
    ++_drawCalls;
    _vertices.clear();
}

// Draws what is still queued before the state changes; quads left without it are dropped by the
// next Begin.
void HudBatch::End() {
    Flush();
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace frontend
