/*
 * Keeps one GL texture in step with a pixel page. Sync creates the texture on first use, uploads
 * when the version differs and, if asked, builds each smaller level on the CPU from the one
 * before. Sync and SetMipmapBlending bind on whichever texture unit is active, while Bind picks
 * the unit itself.
 */
#include "frontend/GlTexture.h"

#include <algorithm>

#include "frontend/MipLevel.h"

namespace frontend {

GlTexture::~GlTexture() {
    if (_id)
        glDeleteTextures(1, &_id);
}

void GlTexture::Sync(const std::vector<std::uint8_t>& pixels, int width, int height, int channels,
                     std::uint64_t version, bool mipmaps) {
    // Testing _id as well makes the first call upload even when the page's version is 0, the value
    // _version starts with.
    if (_id && version == _version)
        return;
    if (!_id) {
        glGenTextures(1, &_id);
        glBindTexture(GL_TEXTURE_2D, _id);
        // Set only at creation, so the minifying filter follows the first call's choice.
        _mipmaps = mipmaps;
        ApplyFilter();
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glBindTexture(GL_TEXTURE_2D, _id);
    // Rows are tightly packed; GL's default alignment of 4 would misread one-channel rows whose
    // width is not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLenum format = channels == 1 ? GL_RED : GL_RGBA;
    const GLint internal = channels == 1 ? GL_R8 : GL_RGBA8;
    glTexImage2D(GL_TEXTURE_2D, 0, internal, width, height, 0, format, GL_UNSIGNED_BYTE, pixels.data());
    if (mipmaps) {
        std::vector<std::uint8_t> level = pixels;
        int level0 = 0;
        while (width > 1 || height > 1) {
            level = NextMipLevel(level, width, height, channels);
            width = std::max(1, (width + 1) / 2);
            height = std::max(1, (height + 1) / 2);
            glTexImage2D(GL_TEXTURE_2D, ++level0, internal, width, height, 0, format, GL_UNSIGNED_BYTE,
                         level.data());
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, level0);
    }
    _version = version;
}

// May be called before the first Sync: the flag is kept, and ApplyFilter reads it when the texture
// is created.
void GlTexture::SetMipmapBlending(bool blend) {
    _blendMipmaps = blend;
    if (_id) {
        glBindTexture(GL_TEXTURE_2D, _id);
        ApplyFilter();
    }
}

void GlTexture::ApplyFilter() const {
    const GLint filter =
        !_mipmaps ? GL_LINEAR : (_blendMipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
}

void GlTexture::Bind(int unit) const {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, _id);
}

}  // namespace frontend
