/*
 * Chooses the drawing quality from a requested setting and the driver's renderer string, and
 * converts settings to and from names. Parsing compares against the names the printing function
 * returns, so both directions share one spelling.
 */
#include "frontend/RenderQuality.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace frontend {

bool IsSoftwareRenderer(std::string_view rendererName) {
    std::string lower(rendererName);
    // The unsigned char parameter matters: std::tolower is undefined for the negative values a
    // plain char can hold.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Mesa's CPU rasterizers; "Software Rasterizer" is what Mesa's older swrast driver reports.
    constexpr std::array<std::string_view, 4> names = {"llvmpipe", "softpipe", "swrast",
                                                       "software rasterizer"};
    return std::any_of(names.begin(), names.end(),
                       [&](std::string_view n) { return lower.find(n) != std::string::npos; });
}

RenderQuality ResolveRenderQuality(RenderQuality requested, std::string_view rendererName) {
    // An explicit choice wins even on a software renderer.
    if (requested != RenderQuality::Auto)
        return requested;
    return IsSoftwareRenderer(rendererName) ? RenderQuality::Fast : RenderQuality::Full;
}

bool RenderQualityFromName(std::string_view name, RenderQuality* quality) {
    // A new quality needs an entry here as well as in the switch below, or its name is rejected; a
    // rejected name leaves the output unchanged.
    for (RenderQuality q : {RenderQuality::Auto, RenderQuality::Full, RenderQuality::Fast}) {
        if (name == RenderQualityName(q)) {
            *quality = q;
            return true;
        }
    }
    return false;
}

std::string_view RenderQualityName(RenderQuality quality) {
    switch (quality) {
        case RenderQuality::Full:
            return "full";
        case RenderQuality::Fast:
            return "fast";
        default:
            return "auto";
    }
}

}  // namespace frontend
