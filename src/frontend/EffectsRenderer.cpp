/*
 * Turns the scene's playing particle effects and trails into vertex lists on the CPU, then draws
 * each list with one call. Init must succeed first, since it makes the programs, buffers and
 * vertex arrays that drawing binds. Prepare empties and refills the lists and copies the camera's
 * matrix and axes; Draw uploads the lists and needs nothing else but the sprite texture. The two
 * share these members without a lock, so they must not overlap. Both lists reach the blender as
 * premultiplied colour, ribbons first.
 */
#include "frontend/EffectsRenderer.h"

#include <algorithm>
#include <cstddef>

#include <glm/geometric.hpp>

#include "frontend/GlTexture.h"
#include "frontend/MeshDetail.h"
#include "frontend/SpriteAtlas.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/RenderScene.h"
#include "platform/render/Trail.h"

namespace frontend {

namespace {

// Corners run from -1 to 1, so the factor 0.5 makes the size a full side: size 2 puts corner (1,
// 1) one metre right and one up. The uv pairing flips v: corner (-1, -1) reads (x, w) and (1, 1)
// reads (z, y).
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

// The texel is premultiplied already, so the tint must be too: (1, 0.5, 0) at alpha 0.5 multiplies
// it by (0.5, 0.25, 0, 0.5).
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

// AddRibbon has already widened the trail in world space, so only the projection is left to do.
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

// Deleting the name 0 does nothing, so ids that a failed Init left at 0 are skipped. The GL
// context must still be current.
EffectsRenderer::~EffectsRenderer() {
    glDeleteVertexArrays(1, &_particleVao);
    glDeleteBuffers(1, &_particleQuad);
    glDeleteVertexArrays(1, &_ribbonVao);
}

bool EffectsRenderer::Init(RenderQuality quality, std::string* error) {
    if (!_particleProgram.Build("particle", kParticleVertex, kParticleFragment, error) ||
        !_ribbonProgram.Build("trail", kRibbonVertex, kRibbonFragment, error))
        return false;
    // Every triangle costs a software renderer its set-up, however thin: there a ribbon is cut into
    // fewer, longer pieces. A fading ribbon a few pixels wide shows no difference.
    _trailSegmentPixels = quality == RenderQuality::Fast ? 12.0f : 2.0f;
    // These come before the vertex arrays, because glVertexAttribPointer records the buffer bound
    // at the time of the call.
    _particleInstances.Init();
    _ribbonVertices.Init();
    _ribbonIndices.Init(GL_ELEMENT_ARRAY_BUFFER);
    const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    glGenVertexArrays(1, &_particleVao);
    glGenBuffers(1, &_particleQuad);
    glBindVertexArray(_particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, _particleQuad);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, _particleInstances.Id());
    const auto stride = static_cast<GLsizei>(sizeof(Billboard));
    // The stride covers a whole Billboard, so Depth is uploaded with it, but no attribute reads
    // it: it serves the sort alone.
    const std::size_t offsets[] = {offsetof(Billboard, PositionSize), offsetof(Billboard, Color),
                                   offsetof(Billboard, Uv)};
    for (GLuint a = 1; a <= 3; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsets[a - 1]));
        // Steps once per instance, so all six corners of a sprite read the same Billboard.
        glVertexAttribDivisor(a, 1);
    }

    glGenVertexArrays(1, &_ribbonVao);
    glBindVertexArray(_ribbonVao);
    glBindBuffer(GL_ARRAY_BUFFER, _ribbonVertices.Id());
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

void EffectsRenderer::Prepare(const platform::RenderScene& scene, const platform::Camera& camera,
                              const SpriteAtlas& sprites, double gameTime) {
    // Draw adds its calls to these counts later, so the stats are complete for a frame only after
    // both have run.
    _stats = {};
    _viewProjection = camera.ViewProjection();
    _right = camera.GetTransform().Right();
    _up = camera.GetTransform().Up();
    PrepareTrails(scene, camera, gameTime);
    PrepareParticles(scene, camera, sprites);
}

void EffectsRenderer::Draw(const GlTexture& spriteTexture) {
    glEnable(GL_DEPTH_TEST);
    // Written depth would let a nearly clear sprite hide whatever is drawn behind it afterwards.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // premultiplied
    DrawTrails();
    DrawParticles(spriteTexture);
    glDisable(GL_BLEND);
    // The mask also governs glClear, so left off it would keep a later depth clear from working.
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

void EffectsRenderer::PrepareParticles(const platform::RenderScene& scene, const platform::Camera& camera,
                                       const SpriteAtlas& sprites) {
    // Particles of all effects go into one list, so that the sort also orders sprites of different
    // effects that overlap.
    _billboards.clear();
    const platform::Transform& eye = camera.GetTransform();
    const glm::vec3 eyePosition = eye.Position(), forward = eye.Forward();
    const platform::Frustum frustum = camera.FrustumPlanes();
    for (const platform::ParticleEffect* effect : scene.PlayingEffects()) {
        const std::string& spriteName = effect->Emission().Sprite;
        const glm::vec4 uv =
            sprites.Find(spriteName.empty() ? std::string_view("dot") : std::string_view(spriteName)).Uv;
        for (const platform::Particle& p : effect->Particles()) {
            if (p.Size <= 0.0f || p.Color.a <= 0.0f)
                continue;
            // Depth runs along the view direction, not straight to the eye: a particle 3 m ahead
            // and 4 m aside has depth 3, not 5. In the test below, 0.71 just covers half the
            // diagonal of a unit square, 0.7071.
            const float depth = glm::dot(p.Position - eyePosition, forward);
            // A sprite turned to the camera stays within half its diagonal of its centre.
            if (depth < camera.NearClip() || !frustum.IntersectsSphere(p.Position, 0.71f * p.Size))
                continue;
            _billboards.push_back({glm::vec4(p.Position, p.Size), p.Color, uv, depth});
        }
    }
    // Blending over what is there depends on order, so the farthest goes first. The sprites lie
    // parallel to the screen, so the centre's depth holds for the whole sprite.
    std::sort(_billboards.begin(), _billboards.end(),
              [](const Billboard& a, const Billboard& b) { return a.Depth > b.Depth; });
    _stats.Particles = static_cast<int>(_billboards.size());
}

void EffectsRenderer::DrawParticles(const GlTexture& spriteTexture) {
    if (_billboards.empty())
        return;
    _particleInstances.Fill(_billboards);
    _particleProgram.Use();
    _particleProgram.Set("uViewProjection", _viewProjection);
    _particleProgram.Set("uRight", _right);
    _particleProgram.Set("uUp", _up);
    // Must name the texture unit that Bind is given below.
    _particleProgram.Set("uSprites", 0);
    spriteTexture.Bind(0);
    glBindVertexArray(_particleVao);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(_billboards.size()));
    ++_stats.DrawCalls;
}

void EffectsRenderer::PrepareTrails(const platform::RenderScene& scene, const platform::Camera& camera,
                                    double gameTime) {
    _ribbon.clear();
    _ribbonTriangles.clear();
    const platform::Frustum frustum = camera.FrustumPlanes();
    const glm::vec3 eye = camera.GetTransform().Position();
    const glm::vec3 forward = camera.GetTransform().Forward();
    const float pixelsPerMetre = PixelsPerMetre(camera);
    for (const platform::Trail* trail : scene.Trails()) {
        const auto& points = trail->Points();
        // A single point gives a ribbon no direction, and AddRibbon relies on there being two.
        if (points.size() < 2 || trail->Width() <= 0.0f)
            continue;
        glm::vec3 low = points.front().Position, high = low;
        for (const platform::TrailPoint& p : points) {
            low = glm::min(low, p.Position);
            high = glm::max(high, p.Position);
        }
        const glm::vec3 centre = 0.5f * (low + high);
        // The ribbon reaches only half its width from its points, so a full width leaves room to
        // spare: a box of 3 by 4 m and a width of 0.2 give 2.5 + 0.2 = 2.7.
        const float radius = 0.5f * glm::length(high - low) + trail->Width();
        if (!frustum.IntersectsSphere(centre, radius))
            continue;
        // The shortest piece worth its triangles at this distance. [Units: m]
        const float depth = std::max(glm::dot(centre - eye, forward) - radius, camera.NearClip());
        // Uses the nearest depth the trail can have, so its closest part is not cut too coarsely.
        // With 600 pixels per metre and depth 20, 12 px give 0.4 m and 2 px about 0.07 m.
        const float piece = _trailSegmentPixels * depth / std::max(pixelsPerMetre, 1.0f);
        AddRibbon(*trail, eye, piece, gameTime);
    }
}

void EffectsRenderer::DrawTrails() {
    // Each ribbon keeps at least its two ends, so when there are vertices there are triangles too.
    if (_ribbon.empty())
        return;
    _ribbonVertices.Fill(_ribbon);
    _ribbonProgram.Use();
    _ribbonProgram.Set("uViewProjection", _viewProjection);
    // The index buffer binding belongs to the bound vertex array, so this array is bound before
    // the indices are filled and drawn.
    glBindVertexArray(_ribbonVao);
    _ribbonIndices.Fill(_ribbonTriangles);
    // Every ribbon in one list of triangles: a software renderer splits a strip with restart indices
    // into a draw of its own per ribbon, which with a crowd's trails cost it a millisecond a frame.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(_ribbonTriangles.size()), GL_UNSIGNED_INT, nullptr);
    ++_stats.DrawCalls;
}

void EffectsRenderer::AddRibbon(const platform::Trail& trail, glm::vec3 eye, float piece, double gameTime) {
    const auto& points = trail.Points();
    // A trail without a positive time fades over one second, which also avoids dividing by zero.
    const float life = trail.Time() > 0.0f ? trail.Time() : 1.0f;
    const glm::vec4 colour = trail.Color();
    const std::size_t last = points.size() - 1;
    glm::vec3 lastSide(0.0f);
    std::size_t previous = 0;
    bool started = false;
    for (std::size_t i = 0; i <= last; ++i) {
        const glm::vec3 p = points[i].Position;
        // Points closer than a piece to the last one kept are skipped; both ends always stay.
        if (i > 0 && i < last && glm::distance(p, points[previous].Position) < piece)
            continue;
        // Runs from the last point kept to the next raw point: with previous 2 and i 5, from point
        // 2 to point 6. At either end the point itself stands in for the missing neighbour.
        const glm::vec3 along =
            points[std::min(i + 1, last)].Position - points[i > 0 ? previous : 0].Position;
        // Perpendicular to both the trail and the line to the eye, which turns the ribbon's flat
        // side to the camera.
        glm::vec3 side = glm::cross(along, eye - p);
        const float len = glm::length(side);
        // The cross product vanishes where the trail runs straight at the eye or points coincide.
        // The last side is used again; at the first point that is zero, and the pair shrinks to
        // one spot.
        side = len > 1e-6f ? side / len : lastSide;
        lastSide = side;
        // Young points are wide and opaque; a point about to fade is thin and clear.
        const float youth =
            std::clamp(1.0f - static_cast<float>(gameTime - points[i].Time) / life, 0.0f, 1.0f);
        // With a life of 2 s, a point 0.5 s old has youth 0.75: a width of 0.4 gives half 0.15,
        // and alpha 0.8 becomes 0.6.
        const float half = 0.5f * trail.Width() * youth;
        const glm::vec4 c(colour.r, colour.g, colour.b, colour.a * youth);
        const RibbonVertex left{p - side * half, c}, right{p + side * half, c};
        // Taken before the pair is added, so it is the index of left: at 6, the previous pair is 4
        // and 5 and this one 6 and 7.
        const auto at = static_cast<std::uint32_t>(_ribbon.size());
        // The first pair only starts the ribbon; joining it would tie it to the trail before it in
        // the list.
        if (started) {
            // The piece from the last pair kept to this one, as a strip over the pairs would draw it:
            // (left0, right0, left1), then (left1, right0, right1).
            const std::uint32_t l0 = at - 2, r0 = at - 1, l1 = at, r1 = at + 1;
            _ribbonTriangles.insert(_ribbonTriangles.end(), {l0, r0, l1, l1, r0, r1});
            ++_stats.TrailSegments;
        }
        started = true;
        _ribbon.push_back(left);
        _ribbon.push_back(right);
        previous = i;
    }
}

}  // namespace frontend
