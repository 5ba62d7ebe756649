#include "frontend/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <glm/common.hpp>
#include <glm/exponential.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>

#include "frontend/GroundBlob.h"
#include "frontend/MeshDetail.h"
#include "frontend/PrimitiveMesh.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderScene.h"

namespace frontend {

using platform::MeshKind;

namespace {

// The mesh shaders come in two builds. Full lights every fragment. Fast (for software rasterizers,
// where every triangle's set-up and every fragment cost CPU time) works the light out per vertex,
// already encoded for the screen: on the small, smooth low-poly shapes of the park the two look the
// same. Fast solids take their haze per vertex too and hand the fragment a finished colour; a plane
// (the ground, many metres across) keeps it per fragment, blended in screen colour rather than in
// linear light. Colours arrive in linear light (converted once on the CPU).
const char* kHaze = R"(
uniform vec3 uEye;
uniform vec2 uFog;  // where the haze starts, 1 / its depth
// Far ground melts into the sky instead of ending in a hard horizon.
float Haze(vec3 world) {
    float t = clamp((distance(world, uEye) - uFog.x) * uFog.y, 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}
)";

const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in float aCap;
layout(location = 3) in vec4 iRow0;
layout(location = 4) in vec4 iRow1;
layout(location = 5) in vec4 iRow2;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec4 iParams;
uniform mat4 uViewProjection;
uniform int uCapsule;
#ifdef FAST
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform int uUnlit;
uniform int uEmissive;
uniform int uTwoSided;
#ifdef VERTEX_HAZE
uniform vec3 uSky;
#else
out vec3 vWorld;
#endif
out vec4 vColor;
// Light encoded for the screen, c^(1/2.2), from three square roots: a software renderer's pow is a
// long polynomial per vertex, which cost its thread two milliseconds a frame with a crowd in view. A
// fit over 0..1 within 0.23 of a step of 8-bit colour. Light above 1 (a highlight, an emissive bulb) is
// encoded as a quarter of it times 4^(1/2.2), up to 4: the screen clamps what lies above 1, but between
// vertices it is blended before the clamp.
vec3 Encode(vec3 c) {
    vec3 over = step(1.0, c);
    c = clamp(mix(c, c * 0.25, over), 0.0, 1.0);
    vec3 s1 = sqrt(c);
    vec3 s2 = sqrt(s1);
    vec3 s3 = sqrt(s2);
    vec3 encoded = -0.054236069 * c + 0.945601737 * s1 + 0.127884637 * s2 - 0.020127914 * s3;
    return encoded * mix(vec3(1.0), vec3(1.877862), over);
}
#else
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
flat out float vEmission;
#endif
void main() {
    // Turned about the mesh's axis by a step of its own symmetry: the same surface, of which only the
    // part facing the camera is drawn.
    vec3 p = vec3(iParams.z * aPosition.x - iParams.w * aPosition.z, aPosition.y,
                  iParams.w * aPosition.x + iParams.z * aPosition.z);
    vec3 n = vec3(iParams.z * aNormal.x - iParams.w * aNormal.z, aNormal.y,
                  iParams.w * aNormal.x + iParams.z * aNormal.z);
    if (uCapsule == 1) {
        // Keep the caps round: shift them apart by the length the diameter leaves over.
        float k = clamp(iParams.y, 0.001, 1.0);
        p.y = p.y * k + aCap * (0.5 - 0.5 * k);
        n.y = n.y / k;
    }
    mat3 m = transpose(mat3(iRow0.xyz, iRow1.xyz, iRow2.xyz));
    // For a model made of rotation and scale the inverse transpose is m scaled by 1 / scale^2.
    vec3 s2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
    vec3 normal = m * (n / max(s2, vec3(1e-12)));
    vec4 local = vec4(p, 1.0);
    vec4 world = vec4(dot(iRow0, local), dot(iRow1, local), dot(iRow2, local), 1.0);
    gl_Position = uViewProjection * world;
#ifdef FAST
    vec3 base = iColor.rgb;
    vec3 c = base;
    if (uUnlit == 0) {
        vec3 nn = normalize(normal);
        // Only a two-sided plane is seen from behind; the solids' back faces are culled.
        if (uTwoSided == 1 && dot(nn, uEye - world.xyz) < 0.0) nn = -nn;
        float sun = max(dot(nn, uSunDirection) * 0.9 + 0.1, 0.0);
        vec3 ambient = mix(uGroundAmbient, uSkyAmbient, nn.y * 0.5 + 0.5);
        c = base * (ambient + uSunColor * sun);
    }
    if (uEmissive == 1) c += base * iParams.x;
#ifdef VERTEX_HAZE
    c = mix(c, uSky, Haze(world.xyz));
#else
    vWorld = world.xyz;
#endif
    vColor = vec4(Encode(c), iColor.a);
#else
    vWorld = world.xyz;
    vNormal = normal;
    vColor = iColor;
    vEmission = iParams.x;
#endif
}
)";

const char* kMeshFragment = R"(
in vec4 vColor;
#ifndef VERTEX_HAZE
in vec3 vWorld;
uniform vec3 uSky;
#endif
#ifndef FAST
in vec3 vNormal;
flat in float vEmission;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform int uUnlit;
uniform int uEmissive;
#endif
out vec4 fragColor;
void main() {
#if defined(VERTEX_HAZE)
    fragColor = vColor;
#elif defined(FAST)
    fragColor = vec4(mix(vColor.rgb, uSky, Haze(vWorld)), vColor.a);
#else
    vec3 base = vColor.rgb;
    vec3 c = base;
    if (uUnlit == 0) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        // Wrapped light keeps the shaded side of the toys from going flat and dark.
        float sun = max(dot(n, uSunDirection) * 0.9 + 0.1, 0.0);
        vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
        c = base * (ambient + uSunColor * sun);
    }
    if (uEmissive == 1) c += base * vEmission;
    c = mix(c, uSky, Haze(vWorld));
    fragColor = vec4(pow(c, vec3(1.0 / 2.2)), vColor.a);
#endif
}
)";

const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec2 aGround;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in float aAlpha;
uniform mat4 uViewProjection;
uniform float uGround;
out vec2 vLocal;
out float vAlpha;
void main() {
    vLocal = aLocal;
    vAlpha = aAlpha;
    gl_Position = uViewProjection * vec4(aGround.x, uGround, aGround.y, 1.0);
}
)";

const char* kShadowFragment = R"(#version 330 core
in vec2 vLocal;
in float vAlpha;
out vec4 fragColor;
void main() {
    // 1 - smoothstep(0.2, 1.0, r), written out so that no fragment divides.
    float t = clamp((length(vLocal) - 0.2) * 1.25, 0.0, 1.0);
    fragColor = vec4(0.05, 0.07, 0.12, vAlpha * (1.0 - t * t * (3.0 - 2.0 * t)));
}
)";

/// sRGB as the materials give it to linear light, as the shaders light in.
glm::vec3 ToLinear(glm::vec3 c) {
    return glm::pow(glm::max(c, glm::vec3(0.0f)), glm::vec3(2.2f));
}

float Length3(const glm::vec4& column) {
    return std::sqrt(column.x * column.x + column.y * column.y + column.z * column.z);
}

/// What a shadow-casting part belongs to: the nearest object above it that carries no shape of its own
/// (a figure's view, whose parts and the parts on them, a head's hat, hang below it), or the topmost
/// shape when every object above carries one. That depends on the part's parent alone, and a figure's
/// parts mostly come one after another: the last parent's answer is kept in `last`.
struct LastFigure {
    const platform::SceneObject* Parent = nullptr;
    const platform::SceneObject* Figure = nullptr;
};
const platform::SceneObject* FigureOf(const platform::MeshRenderer& part, LastFigure& last) {
    const platform::SceneObject* o = &part.Object();
    const platform::SceneObject* parent = o->Parent();
    if (!parent)
        return o;
    if (parent != last.Parent) {
        while (o->Parent() && o->Parent()->GetComponent<platform::MeshRenderer>()) o = o->Parent();
        last = {parent, o->Parent() ? o->Parent() : o};
    }
    return last.Figure;
}

bool IsRound(MeshKind kind) {
    return kind == MeshKind::Cylinder || kind == MeshKind::Cone || kind == MeshKind::Sphere ||
           kind == MeshKind::Capsule;
}

}  // namespace

SceneRenderer::~SceneRenderer() {
    for (Mesh& m : _meshes) {
        glDeleteVertexArrays(1, &m.Vao);
        glDeleteBuffers(1, &m.Vertices);
        glDeleteBuffers(1, &m.Indices);
    }
    glDeleteVertexArrays(1, &_shadowVao);
    glDeleteBuffers(1, &_shadowIndices);
}

bool SceneRenderer::Init(RenderQuality quality, std::string* error) {
    _fast = quality == RenderQuality::Fast;
    auto build = [&](GlProgram& program, const char* name, const std::string& defines) {
        const std::string header = "#version 330 core\n" + defines + kHaze;
        return program.Build(name, (header + kMeshVertex).c_str(), (header + kMeshFragment).c_str(), error);
    };
    if (_fast ? !build(_meshProgram, "mesh (fast)", "#define FAST 1\n#define VERTEX_HAZE 1\n") ||
                    !build(_planeProgram, "plane (fast)", "#define FAST 1\n")
              : !build(_meshProgram, "mesh", ""))
        return false;
    if (!_shadowProgram.Build("blob shadow", kShadowVertex, kShadowFragment, error))
        return false;
    _instances.Init();
    _shadowCorners.Init();
    for (int k = 0; k < KindCount; ++k) {
        const auto kind = static_cast<MeshKind>(k);
        for (int level = 0; level < (IsRound(kind) ? LevelCount : 1); ++level) {
            if (!_fast && !kFullQualityLevels[level])
                continue;  // Full never picks it
            const int shape = (k * LevelCount + level) * ViewCount;
            const MeshData whole = BuildPrimitiveMesh(kind, kDetailSegments[level]);
            Upload(_meshes[shape], whole);
            // Fast draws a solid's part facing the camera; Full draws every mesh whole.
            const int steps = TurnSteps(kind, kDetailSegments[level]);
            if (!_fast || steps == 0)
                continue;
            for (int band = 0; band < kFacingBands; ++band)
                Upload(_meshes[shape + 1 + band], FacingPart(whole, kind, steps, band));
        }
    }

    // Blob shadows: four corners each, over a pattern of indices that grows with the crowd.
    glGenVertexArrays(1, &_shadowVao);
    glGenBuffers(1, &_shadowIndices);
    glBindVertexArray(_shadowVao);
    glBindBuffer(GL_ARRAY_BUFFER, _shadowCorners.Id());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _shadowIndices);
    const auto stride = static_cast<GLsizei>(sizeof(ShadowCorner));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ShadowCorner, Ground)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ShadowCorner, Local)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ShadowCorner, Alpha)));
    glBindVertexArray(0);
    return true;
}

void SceneRenderer::Upload(Mesh& m, const MeshData& data) {
    glGenVertexArrays(1, &m.Vao);
    glGenBuffers(1, &m.Vertices);
    glGenBuffers(1, &m.Indices);
    glBindVertexArray(m.Vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.Vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.Vertices.size() * sizeof(MeshVertex)),
                 data.Vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.Indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.Indices.size() * sizeof(std::uint16_t)), data.Indices.data(),
                 GL_STATIC_DRAW);
    m.IndexCount = static_cast<GLsizei>(data.Indices.size());
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, Position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, Normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, Cap)));
    for (GLuint a = 3; a <= 7; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
}

glm::vec3 SceneRenderer::Linear(glm::vec3 srgb) {
    std::uint32_t bits[3];
    std::memcpy(bits, &srgb, sizeof bits);
    const std::uint32_t hash = (bits[0] * 73856093u) ^ (bits[1] * 19349663u) ^ (bits[2] * 83492791u);
    LinearColor& slot = _linear[(hash >> 7) % _linear.size()];
    if (slot.Srgb != srgb)
        slot = {srgb, ToLinear(srgb)};
    return slot.Linear;
}

void SceneRenderer::Gather(const platform::RenderScene& scene, const platform::Camera& camera,
                           const SceneLighting& light, SceneRenderer* upper, float splitNdc) {
    for (SceneRenderer* r : {this, upper}) {
        if (!r)
            continue;
        for (auto& b : r->_batches) b.clear();
        r->_shadows.clear();
        r->_viewProjection = camera.ViewProjection();
        r->_eye = camera.GetTransform().Position();
        r->_forward = camera.GetTransform().Forward();
    }
    // The cut: the world points seen at screen height splitNdc, clip y = splitNdc * clip w, with the
    // distance above it positive.
    const glm::mat4& vp = _viewProjection;
    glm::vec4 cut = glm::vec4(vp[0][1], vp[1][1], vp[2][1], vp[3][1]) -
                    splitNdc * glm::vec4(vp[0][3], vp[1][3], vp[2][3], vp[3][3]);
    cut /= std::max(glm::length(glm::vec3(cut)), 1e-20f);
    const auto heightAboveCut = [&cut](glm::vec3 p) { return glm::dot(glm::vec3(cut), p) + cut.w; };
    const platform::Frustum frustum = camera.FrustumPlanes();
    const glm::vec3 eye = camera.GetTransform().Position();
    const glm::vec3 forward = camera.GetTransform().Forward();
    const float pixelsPerMetre = PixelsPerMetre(camera);
    const float fade = light.ShadowFadeHeight > 0.0f ? light.ShadowFadeHeight : 1.0f;
    const glm::vec3 sun = glm::normalize(light.SunDirection);
    // Ground offset per metre of height, away from the sun; a low sun is capped so shadows stay near.
    const glm::vec2 sunLean = -glm::vec2(sun.x, sun.z) / std::max(sun.y, 0.5f);

    LastFigure lastFigure;
    const std::vector<platform::MeshRenderer*>& renderers = scene.Renderers();
    const std::size_t count = renderers.size();
    for (std::size_t i = 0; i < count; ++i) {
        // The renderers lie all over memory and each one's first touch missed the cache: ask for the
        // renderer a few ahead, and for the transform of one whose renderer has arrived by now.
        constexpr std::size_t kAhead = 8;
        if (i + 2 * kAhead < count)
            __builtin_prefetch(renderers[i + 2 * kAhead]);
        if (i + kAhead < count)
            __builtin_prefetch(&renderers[i + kAhead]->GetTransform());
        const platform::MeshRenderer* r = renderers[i];
        const glm::vec3 size = r->Size();
        const glm::mat4 model =
            glm::scale(glm::translate(r->GetTransform().LocalToWorld(), r->Offset()), size);
        const glm::vec3 centre(model[3]);
        const float l0 = Length3(model[0]), l1 = Length3(model[1]), l2 = Length3(model[2]);
        const float radius = 0.5f * std::sqrt(l0 * l0 + l1 * l1 + l2 * l2);

        if (r->CastsShadow() && r->Kind() != MeshKind::Plane) {
            // The footprint and lowest point of the box the shape fills.
            const glm::vec3 half = 0.5f * (glm::abs(glm::vec3(model[0])) + glm::abs(glm::vec3(model[1])) +
                                           glm::abs(glm::vec3(model[2])));
            const float above = centre.y - half.y - light.GroundHeight;
            const float alpha = light.ShadowStrength * std::clamp(1.0f - above / fade, 0.0f, 1.0f);
            // Pushed a little away from the sun, as a real shadow would fall, so it shows beside the object.
            const glm::vec2 lean = sunLean * (centre.y - light.GroundHeight) * 0.5f;
            const glm::vec2 at(centre.x + lean.x, centre.z + lean.y);
            const glm::vec2 extent(half.x * 1.5f, half.z * 1.5f);
            if (alpha > 0.0f && centre.y >= light.GroundHeight) {
                if (_fast) {
                    // Laid once the figure's other parts are known (below).
                    _partShadows.push_back({FigureOf(*r, lastFigure),
                                            static_cast<std::uint32_t>(_partShadows.size()),
                                            above <= kContactHeight, AxisAlignedBlob(at, extent, alpha)});
                } else {
                    const float reach = std::max(half.x, half.z) * 1.5f + glm::length(lean);
                    const glm::vec3 ground(at.x, light.GroundHeight, at.y);
                    if (frustum.IntersectsSphere(ground, reach)) {
                        ++_stats.Shadows;
                        const float above = upper ? heightAboveCut(ground) : -reach - 1.0f;
                        for (SceneRenderer* r : {this, upper}) {
                            if (!r || (r == upper ? above < -reach : above > reach))
                                continue;
                            for (const glm::vec2 corner :
                                 {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)})
                                r->_shadows.push_back({at + corner * extent, corner, alpha});
                        }
                    }
                }
            }
        }
        if (!frustum.IntersectsSphere(centre, radius)) {
            ++_stats.Culled;
            continue;
        }
        const platform::Material& m = r->GetMaterial();
        const float capsuleRatio = size.y > 0.0f ? std::min(size.x, size.z) / size.y : 1.0f;
        const float depth = glm::dot(centre - eye, forward);
        int level = 0;
        FacingView view;
        if (IsRound(r->Kind())) {
            // The round outline is the one across the axis (a sphere's may be stretched along it too).
            const float round =
                0.5f * (r->Kind() == MeshKind::Sphere ? std::max({l0, l1, l2}) : std::max(l0, l2));
            const float pixels = ProjectedRadius(round, depth - radius, pixelsPerMetre);
            level = DetailLevel(pixels, DetailTolerance(_fast, pixels), _fast);
        }
        const int steps = TurnSteps(r->Kind(), kDetailSegments[level]);
        if (_fast && steps > 0) {
            view = FacingViewFor(EyeInMeshSpace(model, eye, r->Kind(), capsuleRatio), steps,
                                 glm::determinant(glm::mat3(model)) < 0.0f);
        }
        const int shape = (static_cast<int>(r->Kind()) * LevelCount + level) * ViewCount + view.Band + 1;
        const int batch = shape * platform::Material::FlagCombinations + m.FlagBits();
        const Instance instance{{glm::vec4(model[0][0], model[1][0], model[2][0], model[3][0]),
                                 glm::vec4(model[0][1], model[1][1], model[2][1], model[3][1]),
                                 glm::vec4(model[0][2], model[1][2], model[2][2], model[3][2])},
                                glm::vec4(Linear(glm::vec3(m.Color)), m.Color.a),
                                glm::vec4(m.Emission, capsuleRatio, view.Cos, view.Sin)};
        ++_stats.Instances;
        _stats.Triangles += _meshes[shape].IndexCount / 3;
        const float above = upper ? heightAboveCut(centre) : -radius - 1.0f;
        if (above <= radius)
            _batches[batch].push_back(instance);
        if (above >= -radius)
            upper->_batches[batch].push_back(instance);
    }
    if (_fast)
        LayFigureShadows(frustum, pixelsPerMetre, light.GroundHeight, upper, cut);
}

void SceneRenderer::GroupPartShadows() {
    // Each figure's parts one after another, its parts on the ground first, each kind in the order met;
    // the figures in the order of their first part on the ground (of their first part when none is):
    // the same scene lays its blobs in the same order wherever its objects lie in memory. One pass
    // numbers each figure as its first part comes (by a table of figures, looked up once for a run of
    // parts met together, as a figure's usually are) and counts its parts, a second puts them in place.
    const std::size_t parts = _partShadows.size();
    int bits = 4;
    while ((std::size_t{1} << bits) < 2 * parts) ++bits;
    const std::size_t mask = (std::size_t{1} << bits) - 1;
    _figureSlots.assign(mask + 1, FigureSlot{});
    _partRuns.resize(parts);
    _figureRuns.clear();
    const platform::SceneObject* previous = nullptr;
    std::uint32_t run = 0;
    for (std::size_t i = 0; i < parts; ++i) {
        const PartShadow& part = _partShadows[i];
        if (part.Figure != previous) {
            previous = part.Figure;
            const auto key = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(part.Figure));
            std::size_t slot = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - bits));
            while (_figureSlots[slot].Figure && _figureSlots[slot].Figure != part.Figure) slot = (slot + 1) & mask;
            if (!_figureSlots[slot].Figure) {
                _figureSlots[slot] = {part.Figure, static_cast<std::uint32_t>(_figureRuns.size())};
                FigureRun fresh;
                fresh.FirstMet = part.Order;
                fresh.FirstGrounded = UINT32_MAX;
                _figureRuns.push_back(fresh);
            }
            run = _figureSlots[slot].Run;
        }
        _partRuns[i] = run;
        FigureRun& r = _figureRuns[run];
        ++r.Parts;
        if (part.Grounded) {
            r.FirstGrounded = std::min(r.FirstGrounded, part.Order);
            ++r.Grounded;
        }
    }
    _runOrder.resize(_figureRuns.size());
    for (std::size_t r = 0; r < _figureRuns.size(); ++r) {
        FigureRun& f = _figureRuns[r];
        f.Order = f.Grounded > 0 ? f.FirstGrounded : f.FirstMet;
        _runOrder[r] = static_cast<std::uint32_t>(r);
    }
    std::sort(_runOrder.begin(), _runOrder.end(),
              [this](std::uint32_t a, std::uint32_t b) { return _figureRuns[a].Order < _figureRuns[b].Order; });
    std::uint32_t next = 0;
    for (const std::uint32_t r : _runOrder) {
        FigureRun& f = _figureRuns[r];
        f.First = f.NextGrounded = next;
        f.NextOther = next + f.Grounded;
        next += f.Parts;
        f.End = next;
    }
    _groupedShadows.resize(parts);
    for (std::size_t i = 0; i < parts; ++i) {
        FigureRun& f = _figureRuns[_partRuns[i]];
        _groupedShadows[_partShadows[i].Grounded ? f.NextGrounded++ : f.NextOther++] = _partShadows[i];
    }
    _partShadows.swap(_groupedShadows);
}

void SceneRenderer::LayFigureShadows(const platform::Frustum& frustum, float pixelsPerMetre,
                                     float groundHeight, SceneRenderer* upper, const glm::vec4& cut) {
    GroupPartShadows();
    const auto lay = [&](const GroundBlob& blob) {
        const float reach = BlobReach(blob);
        const glm::vec3 ground(blob.Centre.x, groundHeight, blob.Centre.y);
        if (!frustum.IntersectsSphere(ground, reach))
            return;
        ++_stats.Shadows;
        const float above = upper ? glm::dot(glm::vec3(cut), ground) + cut.w : -reach - 1.0f;
        for (SceneRenderer* r : {this, upper}) {
            if (!r || (r == upper ? above < -reach : above > reach))
                continue;
            for (const glm::vec2 corner :
                 {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
                r->_shadows.push_back(
                    {blob.Centre + corner.x * blob.Axes[0] + corner.y * blob.Axes[1], corner, blob.Alpha});
            }
        }
    };
    for (const std::uint32_t r : _runOrder) {
        const FigureRun& run = _figureRuns[r];
        _figureBlobs.clear();
        std::size_t grounded = 0;  // the parts on the ground come first
        for (std::size_t i = run.First; i < run.End; ++i) {
            _figureBlobs.push_back(_partShadows[i].Blob);
            grounded += _partShadows[i].Grounded ? 1 : 0;
        }
        if (_figureBlobs.size() > 1 && _figureBlobs.size() <= kMostMergedParts) {
            // Where the figure is too small on screen for its parts' blobs to be told apart: one blob for
            // its parts on the ground and one for the rest.
            const GroundBlob all = MergedBlobShape(_figureBlobs);
            const float reach = BlobReach(all);
            const glm::vec3 ground(all.Centre.x, groundHeight, all.Centre.y);
            const float pixels =
                ProjectedRadius(reach, glm::dot(ground - _eye, _forward) - reach, pixelsPerMetre);
            if (pixels <= kMergedShadowPixels) {
                const std::span<const GroundBlob> blobs(_figureBlobs);
                if (grounded > 0)
                    lay(MergeBlobs(blobs.first(grounded)));
                if (grounded < blobs.size())
                    lay(MergeBlobs(blobs.subspan(grounded)));
                continue;
            }
        }
        for (const GroundBlob& blob : _figureBlobs) lay(blob);
    }
    _partShadows.clear();
}

void SceneRenderer::Prepare(const platform::RenderScene& scene, const platform::Camera& camera,
                            const SceneLighting& light, SceneRenderer* upper, float splitNdc) {
    _stats = {};
    if (upper)
        upper->_stats = {};
    Gather(scene, camera, light, upper, splitNdc);
    Order();
    if (upper)
        upper->_ordered = false;
}

void SceneRenderer::Order() {
    _ordered = true;
    // One upload for every batch; each draw points its instance attributes at its own range.
    _upload.clear();
    for (int b = 0; b < BatchCount; ++b) {
        std::vector<Instance>& list = _batches[b];
        if (IsTransparent(b)) {  // far to near, so what is behind shows through
            const auto depth = [this](const Instance& i) {
                return glm::dot(glm::vec3(i.Rows[0].w, i.Rows[1].w, i.Rows[2].w) - _eye, _forward);
            };
            std::sort(list.begin(), list.end(),
                      [&depth](const Instance& x, const Instance& y) { return depth(x) > depth(y); });
        }
        _first[b] = _upload.size();
        _upload.insert(_upload.end(), list.begin(), list.end());
    }
}

void SceneRenderer::Draw(const SceneLighting& light) {
    if (!_ordered)
        Order();
    const std::array<std::size_t, BatchCount>& first = _first;
    const glm::mat4& viewProjection = _viewProjection;
    _instances.Fill(_upload.data(), _upload.size() * sizeof(Instance));

    const float hazeDepth = std::max(light.HazeEnd - light.HazeStart, 1.0f);
    for (GlProgram* program : {&_meshProgram, &_planeProgram}) {
        if (!program->Built())
            continue;
        program->Use();
        program->Set("uViewProjection", viewProjection);
        program->Set("uSunDirection", glm::normalize(light.SunDirection));
        program->Set("uSunColor", ToLinear(light.SunColor));
        program->Set("uSkyAmbient", ToLinear(light.SkyAmbient));
        program->Set("uGroundAmbient", ToLinear(light.GroundAmbient));
        program->Set("uEye", _eye);
        // Fast blends the haze into colours already encoded for the screen.
        const glm::vec3 sky(light.SkyColor);
        program->Set("uSky", _fast ? sky : ToLinear(sky));
        program->Set("uFog", glm::vec2(light.HazeStart, 1.0f / hazeDepth));
    }
    _used = nullptr;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    // Meshes are wound counter-clockwise seen from outside in a right-handed sense; the scene's
    // left-handed view mirrors that on screen.
    glFrontFace(GL_CW);
    for (int b = 0; b < BatchCount; ++b) {
        if (!IsTransparent(b))
            DrawBatch(b, first[b], _batches[b].size());
    }

    // A software renderer bins every triangle on this thread and rasterizes them on its own threads
    // only once the frame is handed over: handing over the solid scene now lets those threads fill it
    // in while this one goes on with shadows, effects and the HUD.
    if (_fast)
        glFlush();
    DrawShadows(viewProjection, light);

    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    _used = nullptr;
    for (int b = 0; b < BatchCount; ++b) {
        if (IsTransparent(b))
            DrawBatch(b, first[b], _batches[b].size());
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
}

void SceneRenderer::DrawBatch(int batch, std::size_t first, std::size_t count) {
    if (count == 0)
        return;
    const int shape = batch / platform::Material::FlagCombinations;
    const int kind = shape / (LevelCount * ViewCount);
    const int flags = batch % platform::Material::FlagCombinations;
    const Mesh& mesh = _meshes[shape];
    // A plane is seen from both sides (a flag, a sign); the solids only from outside.
    const bool twoSided = kind == static_cast<int>(MeshKind::Plane);
    GlProgram& program = twoSided && _planeProgram.Built() ? _planeProgram : _meshProgram;
    if (_used != &program) {
        program.Use();
        _used = &program;
    }
    program.Set("uCapsule", kind == static_cast<int>(MeshKind::Capsule) ? 1 : 0);
    program.Set("uUnlit", (flags & 1) ? 1 : 0);
    program.Set("uEmissive", (flags & 4) ? 1 : 0);
    if (_fast)
        program.Set("uTwoSided", twoSided ? 1 : 0);
    if (twoSided)
        glDisable(GL_CULL_FACE);
    else
        glEnable(GL_CULL_FACE);

    glBindVertexArray(mesh.Vao);
    glBindBuffer(GL_ARRAY_BUFFER, _instances.Id());
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    const std::size_t base = first * sizeof(Instance);
    for (GLuint r = 0; r < 3; ++r) {
        glVertexAttribPointer(
            3 + r, 4, GL_FLOAT, GL_FALSE, stride,
            reinterpret_cast<void*>(base + offsetof(Instance, Rows) + r * sizeof(glm::vec4)));
    }
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(Instance, Color)));
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(Instance, Params)));
    glDrawElementsInstanced(GL_TRIANGLES, mesh.IndexCount, GL_UNSIGNED_SHORT, nullptr,
                            static_cast<GLsizei>(count));
    ++_stats.DrawCalls;
}

void SceneRenderer::DrawShadows(const glm::mat4& viewProjection, const SceneLighting& light) {
    if (_shadows.empty())
        return;
    const std::size_t blobs = _shadows.size() / 4;
    glBindVertexArray(_shadowVao);
    _shadowCorners.Fill(_shadows);
    if (blobs > _shadowQuads) {
        // Half as many again as needed, so a growing crowd lays the pattern out rarely.
        _shadowQuads = std::max<std::size_t>(blobs + blobs / 2, 256);
        std::vector<std::uint32_t> indices;
        indices.reserve(_shadowQuads * 6);
        for (std::size_t q = 0; q < _shadowQuads; ++q) {
            const auto v = static_cast<std::uint32_t>(q * 4);
            indices.insert(indices.end(), {v, v + 1, v + 2, v, v + 2, v + 3});
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
    }
    _shadowProgram.Use();
    _shadowProgram.Set("uViewProjection", viewProjection);
    // Just above the ground, pulled towards the camera in depth so the ground never hides it.
    _shadowProgram.Set("uGround", light.GroundHeight + 0.005f);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-2.0f, -2.0f);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(blobs * 6), GL_UNSIGNED_INT, nullptr);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    ++_stats.DrawCalls;
}

}  // namespace frontend
