#pragma once
// Draws what the render scene's effects leave in the air: particles as camera-facing sprites (one
// instanced call for all of them, far to near) and trails as camera-facing ribbons (one list of
// triangles for all of them; a trail out of view costs nothing, and one far off is cut into fewer
// pieces).
#include <cstdint>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "frontend/Gl.h"
#include "frontend/GlProgram.h"
#include "frontend/GlStreamBuffer.h"
#include "frontend/RenderQuality.h"

namespace platform {
class Camera;
class RenderScene;
class Trail;
}  // namespace platform

namespace frontend {

class SpriteAtlas;
class GlTexture;

struct EffectsDrawStats {
    int DrawCalls = 0;
    int Particles = 0;
    int TrailSegments = 0;
};

class EffectsRenderer {
public:
    EffectsRenderer() = default;
    EffectsRenderer(const EffectsRenderer&) = delete;
    EffectsRenderer& operator=(const EffectsRenderer&) = delete;
    ~EffectsRenderer();

    /// Builds the shaders and buffers for drawing at `quality` (Full or Fast); needs a current GL
    /// context.
    bool Init(RenderQuality quality, std::string* error);
    /// Builds this frame's particles and ribbons on the CPU alone, so it can run while the renderer is
    /// still busy with the previous frame. `gameTime` is the world's game time, which trail points are
    /// stamped with. [Units: s]
    void Prepare(const platform::RenderScene& scene, const platform::Camera& camera,
                 const SpriteAtlas& sprites, double gameTime);
    /// Draws them over the scene already in the bound framebuffer, testing but not writing its depth,
    /// as the camera saw them in Prepare: it reads no scene object, so it may run on another thread
    /// while the world steps on.
    void Draw(const GlTexture& spriteTexture);
    const EffectsDrawStats& Stats() const { return _stats; }

private:
    struct Billboard {
        glm::vec4 PositionSize;  // world position, side in metres
        glm::vec4 Color;         // straight alpha
        glm::vec4 Uv;
        float Depth;
    };
    struct RibbonVertex {
        glm::vec3 Position;
        glm::vec4 Color;
    };

    void PrepareParticles(const platform::RenderScene& scene, const platform::Camera& camera,
                          const SpriteAtlas& sprites);
    void PrepareTrails(const platform::RenderScene& scene, const platform::Camera& camera, double gameTime);
    void DrawParticles(const GlTexture& spriteTexture);
    void DrawTrails();
    /// Appends `trail`'s ribbon to the list, skipping points closer than `piece` to the last one kept.
    /// [Units: m]
    void AddRibbon(const platform::Trail& trail, glm::vec3 eye, float piece, double gameTime);

    GlProgram _particleProgram, _ribbonProgram;
    GLuint _particleVao = 0, _particleQuad = 0;
    GLuint _ribbonVao = 0;
    GlStreamBuffer _particleInstances, _ribbonVertices, _ribbonIndices;
    /// Shortest piece of a ribbon on screen. [Units: px]
    float _trailSegmentPixels = 2.0f;
    std::vector<Billboard> _billboards;
    std::vector<RibbonVertex> _ribbon;
    std::vector<std::uint32_t> _ribbonTriangles;  // three indices of _ribbon a triangle
    // The camera as Prepare saw it.
    glm::mat4 _viewProjection{1.0f};
    glm::vec3 _right{1.0f, 0.0f, 0.0f}, _up{0.0f, 1.0f, 0.0f};
    EffectsDrawStats _stats;
};

}  // namespace frontend
