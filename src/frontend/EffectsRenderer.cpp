#include "frontend/EffectsRenderer.h"

#include <algorithm>
#include <cstddef>

#include <glm/geometric.hpp>

#include "frontend/GlTexture.h"
#include "frontend/SpriteAtlas.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/RenderScene.h"
#include "platform/render/Trail.h"

namespace frontend {

namespace {

const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPositionSize;
layout(location = 2) in vec4 iColor;
layout(location = 3) in vec4 iUv;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec3 p = iPositionSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * (0.5 * iPositionSize.w);
    vUv = mix(iUv.xw, iUv.zy, aCorner * 0.5 + 0.5);
    vColor = iColor;
    gl_Position = uViewProjection * vec4(p, 1.0);
}
)";

const char* kParticleFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uSprites;
out vec4 fragColor;
void main() {
    vec4 t = texture(uSprites, vUv);  // premultiplied
    vec4 c = t * vec4(vColor.rgb * vColor.a, vColor.a);
    if (c.a <= 0.002) discard;
    fragColor = c;
}
)";

const char* kRibbonVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* kRibbonFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor.rgb * vColor.a, vColor.a); }
)";

}  // namespace

EffectsRenderer::~EffectsRenderer() {
    glDeleteVertexArrays(1, &_particleVao);
    glDeleteBuffers(1, &_particleQuad);
    glDeleteBuffers(1, &_particleBuffer);
    glDeleteVertexArrays(1, &_ribbonVao);
    glDeleteBuffers(1, &_ribbonBuffer);
}

bool EffectsRenderer::Init(std::string* error) {
    if (!_particleProgram.Build("particle", kParticleVertex, kParticleFragment, error) ||
        !_ribbonProgram.Build("trail", kRibbonVertex, kRibbonFragment, error))
        return false;
    const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    glGenVertexArrays(1, &_particleVao);
    glGenBuffers(1, &_particleQuad);
    glGenBuffers(1, &_particleBuffer);
    glBindVertexArray(_particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, _particleQuad);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, _particleBuffer);
    const auto stride = static_cast<GLsizei>(sizeof(Billboard));
    const std::size_t offsets[] = {offsetof(Billboard, PositionSize), offsetof(Billboard, Color),
                                   offsetof(Billboard, Uv)};
    for (GLuint a = 1; a <= 3; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsets[a - 1]));
        glVertexAttribDivisor(a, 1);
    }

    glGenVertexArrays(1, &_ribbonVao);
    glGenBuffers(1, &_ribbonBuffer);
    glBindVertexArray(_ribbonVao);
    glBindBuffer(GL_ARRAY_BUFFER, _ribbonBuffer);
    const auto ribbonStride = static_cast<GLsizei>(sizeof(RibbonVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, ribbonStride,
                          reinterpret_cast<void*>(offsetof(RibbonVertex, Position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, ribbonStride,
                          reinterpret_cast<void*>(offsetof(RibbonVertex, Color)));
    glBindVertexArray(0);
    return true;
}

void EffectsRenderer::Draw(const platform::RenderScene& scene, const platform::Camera& camera,
                           const SpriteAtlas& sprites, const GlTexture& spriteTexture, double gameTime) {
    _stats = {};
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // premultiplied
    DrawTrails(scene, camera, gameTime);
    DrawParticles(scene, camera, sprites, spriteTexture);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

void EffectsRenderer::DrawParticles(const platform::RenderScene& scene, const platform::Camera& camera,
                                    const SpriteAtlas& sprites, const GlTexture& spriteTexture) {
    _billboards.clear();
    const platform::Transform& eye = camera.GetTransform();
    const glm::vec3 eyePosition = eye.Position(), forward = eye.Forward();
    for (const platform::ParticleEffect* effect : scene.PlayingEffects()) {
        const std::string& spriteName = effect->Emission().Sprite;
        const glm::vec4 uv =
            sprites.Find(spriteName.empty() ? std::string_view("dot") : std::string_view(spriteName)).Uv;
        for (const platform::Particle& p : effect->Particles()) {
            if (p.Size <= 0.0f || p.Color.a <= 0.0f)
                continue;
            const float depth = glm::dot(p.Position - eyePosition, forward);
            if (depth < camera.NearClip())
                continue;
            _billboards.push_back({glm::vec4(p.Position, p.Size), p.Color, uv, depth});
        }
    }
    if (_billboards.empty())
        return;
    std::sort(_billboards.begin(), _billboards.end(),
              [](const Billboard& a, const Billboard& b) { return a.Depth > b.Depth; });
    glBindBuffer(GL_ARRAY_BUFFER, _particleBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_billboards.size() * sizeof(Billboard)),
                 _billboards.data(), GL_STREAM_DRAW);
    _particleProgram.Use();
    _particleProgram.Set("uViewProjection", camera.ViewProjection());
    _particleProgram.Set("uRight", eye.Right());
    _particleProgram.Set("uUp", eye.Up());
    _particleProgram.Set("uSprites", 0);
    spriteTexture.Bind(0);
    glBindVertexArray(_particleVao);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(_billboards.size()));
    ++_stats.DrawCalls;
    _stats.Particles = static_cast<int>(_billboards.size());
}

void EffectsRenderer::DrawTrails(const platform::RenderScene& scene, const platform::Camera& camera,
                                 double gameTime) {
    _ribbon.clear();
    const glm::vec3 eye = camera.GetTransform().Position();
    for (const platform::Trail* trail : scene.Trails()) {
        const auto& points = trail->Points();
        if (points.size() < 2 || trail->Width() <= 0.0f)
            continue;
        const float life = trail->Time() > 0.0f ? trail->Time() : 1.0f;
        const glm::vec4 colour = trail->Color();
        glm::vec3 lastSide(0.0f);
        glm::vec3 prevLeft(0.0f), prevRight(0.0f);
        glm::vec4 prevColour(0.0f);
        for (std::size_t i = 0; i < points.size(); ++i) {
            const glm::vec3 p = points[i].Position;
            const glm::vec3 along =
                points[std::min(i + 1, points.size() - 1)].Position - points[i > 0 ? i - 1 : 0].Position;
            glm::vec3 side = glm::cross(along, eye - p);
            const float len = glm::length(side);
            side = len > 1e-6f ? side / len : lastSide;
            lastSide = side;
            // Young points are wide and opaque; a point about to fade is thin and clear.
            const float youth =
                std::clamp(1.0f - static_cast<float>(gameTime - points[i].Time) / life, 0.0f, 1.0f);
            const float half = 0.5f * trail->Width() * youth;
            const glm::vec3 left = p - side * half, right = p + side * half;
            const glm::vec4 c(colour.r, colour.g, colour.b, colour.a * youth);
            if (i > 0) {
                _ribbon.insert(_ribbon.end(), {{prevLeft, prevColour},
                                               {prevRight, prevColour},
                                               {right, c},
                                               {prevLeft, prevColour},
                                               {right, c},
                                               {left, c}});
                ++_stats.TrailSegments;
            }
            prevLeft = left;
            prevRight = right;
            prevColour = c;
        }
    }
    if (_ribbon.empty())
        return;
    glBindBuffer(GL_ARRAY_BUFFER, _ribbonBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_ribbon.size() * sizeof(RibbonVertex)),
                 _ribbon.data(), GL_STREAM_DRAW);
    _ribbonProgram.Use();
    _ribbonProgram.Set("uViewProjection", camera.ViewProjection());
    glBindVertexArray(_ribbonVao);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(_ribbon.size()));
    ++_stats.DrawCalls;
}

}  // namespace frontend
