#pragma once
// A texture that mirrors a CPU image page (the sprite page, the glyph page) and uploads it again only
// when the page's version changed.
#include <cstdint>
#include <vector>

#include "frontend/Gl.h"

namespace frontend {

class GlTexture {
public:
    GlTexture() = default;
    GlTexture(const GlTexture&) = delete;
    GlTexture& operator=(const GlTexture&) = delete;
    ~GlTexture();

    /// `channels`: 1 (coverage) or 4 (RGBA). Uploads when `version` differs from the last upload.
    /// Mipmaps suit sprites drawn at many sizes; glyphs are drawn at the size they were made for.
    void Sync(const std::vector<std::uint8_t>& pixels, int width, int height, int channels,
              std::uint64_t version, bool mipmaps);
    void Bind(int unit) const;
    GLuint Id() const { return _id; }
    /// Whether a mipmapped texture blends its two nearest levels (trilinear) or reads only the nearer
    /// one: half the texel reads, which a software renderer pays for per fragment, and hardly a
    /// difference for sprites drawn near the size they were made for. Blending is the default.
    void SetMipmapBlending(bool blend);

private:
    void ApplyFilter() const;

    GLuint _id = 0;
    std::uint64_t _version = 0;
    bool _mipmaps = false;
    bool _blendMipmaps = true;
};

}  // namespace frontend
