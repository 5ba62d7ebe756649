#pragma once
// Draws what the render scene's effects leave in the air: particles as camera-facing sprites (one
// instanced call for all of them, far to near) and trails as camera-facing ribbons (one call).
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "frontend/Gl.h"
#include "frontend/GlProgram.h"

namespace platform {
class Camera;
class RenderScene;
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

    bool Init(std::string* error);
    /// Draws over the scene already in the bound framebuffer, testing but not writing its depth.
    /// `gameTime` is the world's game time, which trail points are stamped with. [Units: s]
    void Draw(const platform::RenderScene& scene, const platform::Camera& camera, const SpriteAtlas& sprites,
              const GlTexture& spriteTexture, double gameTime);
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

    void DrawParticles(const platform::RenderScene& scene, const platform::Camera& camera,
                       const SpriteAtlas& sprites, const GlTexture& spriteTexture);
    void DrawTrails(const platform::RenderScene& scene, const platform::Camera& camera, double gameTime);

    GlProgram _particleProgram, _ribbonProgram;
    GLuint _particleVao = 0, _particleQuad = 0, _particleBuffer = 0;
    GLuint _ribbonVao = 0, _ribbonBuffer = 0;
    std::vector<Billboard> _billboards;
    std::vector<RibbonVertex> _ribbon;
    EffectsDrawStats _stats;
};

}  // namespace frontend
