#pragma once
// Paints the HUD: the shapes HudLayout gives for the platform's widgets, with text from the TrueType
// glyph page and images from the sprite page, in one pass over the frame. Also measures text for the
// UI's layout with the same font, so a label sized to its text fits what is drawn.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frontend/FontAtlas.h"
#include "frontend/GlTexture.h"
#include "frontend/HudBatch.h"
#include "frontend/HudLayout.h"
#include "frontend/RenderQuality.h"
#include "frontend/SpriteAtlas.h"
#include "frontend/TextLayout.h"
#include "platform/ui/UITextMetrics.h"

namespace platform {
class World;
}

namespace frontend {

/// The UI's text measure, done with the HUD's font.
class FontTextMetrics : public platform::UITextMetrics {
public:
    explicit FontTextMetrics(std::shared_ptr<FontAtlas> font) : _font(std::move(font)) {}
    glm::vec2 Measure(std::string_view text, float fontSize) const override;

private:
    std::shared_ptr<FontAtlas> _font;
};

class HudPainter {
public:
    HudPainter(std::shared_ptr<FontAtlas> font, std::shared_ptr<SpriteAtlas> sprites);

    /// Builds the batch's shader; at Fast `quality` sprites read one mipmap level. Needs a current GL
    /// context.
    bool Init(RenderQuality quality, std::string* error);
    /// Frames laid out at once: the window lays out the next frame in one slot while the other is drawn.
    static constexpr int Slots = 2;
    /// Lays out `world`'s HUD and its texts on the CPU alone into `slot`, so it can run while the
    /// renderer is still busy with the previous frame; a copy of the glyph page as it is then goes with
    /// them, since laying out text (the UI's too, in the world's step) may add glyphs to it.
    void Prepare(platform::World& world, int slot = 0);
    /// Draws what Prepare laid out in `slot` over the bound framebuffer of `screen` pixels. It reads
    /// nothing but the slot and the sprite page, so it may run on another thread while the next frame
    /// is laid out in the other slot.
    void Draw(glm::vec2 screen, int slot = 0);

    HudStyle& Style() { return _style; }
    const std::vector<HudShape>& LastShapes(int slot = 0) const { return _layouts[slot].Shapes; }
    int DrawCalls() const { return _batch.DrawCalls(); }
    const GlTexture& SpriteTexture();

private:
    std::shared_ptr<FontAtlas> _font;
    std::shared_ptr<SpriteAtlas> _sprites;
    GlTexture _glyphTexture, _spriteTexture;
    HudBatch _batch;
    HudStyle _style;
    struct Layout {
        std::vector<HudShape> Shapes;
        std::vector<TextBlock> Texts;  // one per shape; empty but for text shapes
        std::vector<std::uint8_t> Glyphs;  // the glyph page the texts were laid out on
        std::uint64_t GlyphVersion = 0;
        bool HasGlyphs = false;
    };
    Layout _layouts[Slots];
};

}  // namespace frontend
