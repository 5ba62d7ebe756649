// Which renderers count as software rasterizers, and the quality Auto turns into on each.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/RenderQuality.h"

namespace frontend {
namespace {

// Checks that a renderer's name alone settles what Auto resolves to, and that quality names
// survive the trip to text and back. Both tests are tables run through non-fatal checks, so one
// bad row does not hide the others.
TEST(RenderQuality, AutoIsFastOnlyOnSoftwareRasterizers) {
    // "Mesa" and "LLVM" each occur in rows of both kinds, so matching on either word alone would
    // fail here.
    const struct {
        std::string Renderer;
        bool Software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa Software Rasterizer", true},
        {"SWRAST", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},  // LLVM, but a GPU
        {"virgl (Mesa Intel(R) Xe Graphics)", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsSoftwareRenderer(c.Renderer), c.Software) << c.Renderer;
        EXPECT_EQ(ResolveRenderQuality(RenderQuality::Auto, c.Renderer),
                  c.Software ? RenderQuality::Fast : RenderQuality::Full)
            << c.Renderer;
        // An explicit choice holds on any renderer.
        EXPECT_EQ(ResolveRenderQuality(RenderQuality::Full, c.Renderer), RenderQuality::Full) << c.Renderer;
        EXPECT_EQ(ResolveRenderQuality(RenderQuality::Fast, c.Renderer), RenderQuality::Fast) << c.Renderer;
    }
}

TEST(RenderQuality, NamesReadBackAndUnknownNamesAreRefused) {
    for (RenderQuality q : {RenderQuality::Auto, RenderQuality::Full, RenderQuality::Fast}) {
        // Starts at a value other than q (Fast for Full, otherwise Full), so a reader that returns
        // true without writing is caught below.
        RenderQuality read = q == RenderQuality::Full ? RenderQuality::Fast : RenderQuality::Full;
        ASSERT_TRUE(RenderQualityFromName(RenderQualityName(q), &read)) << RenderQualityName(q);
        EXPECT_EQ(read, q);
    }
    // Shared by all the refused names and not reset between them: a refusal must leave the
    // caller's value alone.
    RenderQuality untouched = RenderQuality::Full;
    // Even the enumerator's own spelling, "Fast", is refused.
    for (const char* bad : {"", "Fast", "low", "fast "}) {
        EXPECT_FALSE(RenderQualityFromName(bad, &untouched)) << bad;
        EXPECT_EQ(untouched, RenderQuality::Full) << bad;
    }
}

}  // namespace
}  // namespace frontend
