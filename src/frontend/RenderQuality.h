#pragma once
// How much work each frame may ask of the renderer. A GPU draws the full look at no cost worth
// counting; a software rasterizer (Mesa's llvmpipe or softpipe, as on a machine without a GPU driver or
// a virtual display) pays for every sample, fragment and vertex on the CPU, so there the frame is
// drawn with the cheaper settings that look nearly the same.
#include <string_view>

namespace frontend {

enum class RenderQuality {
    /// Fast on a software rasterizer, Full on anything else.
    Auto,
    /// Per-pixel light, multisampled edges, meshes as fine as a sub-pixel error allows.
    Full,
    /// Light worked out per vertex, no multisampling unless asked for, meshes coarser by a pixel.
    Fast,
};

/// Whether the GL_RENDERER string names a rasterizer that runs on the CPU.
bool IsSoftwareRenderer(std::string_view rendererName);

/// The quality frames are drawn at: `requested`, or for Auto the one that suits the renderer.
RenderQuality ResolveRenderQuality(RenderQuality requested, std::string_view rendererName);

/// "auto", "full", "fast"; false for any other name.
bool RenderQualityFromName(std::string_view name, RenderQuality* quality);
std::string_view RenderQualityName(RenderQuality quality);

}  // namespace frontend
