#pragma once
// Paints the HUD: the shapes HudLayout gives for the platform's widgets, with text from the TrueType
// glyph page and images from the sprite page, in one pass over the frame. Also measures text for the
// UI's layout with the same font, so a label sized to its text fits what is drawn.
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
    /// Lays out `world`'s HUD and its texts on the CPU alone, so it can run while the renderer is still
    /// busy with the previous frame.
    void Prepare(platform::World& world);
    /// Draws what Prepare laid out over the bound framebuffer of `screen` pixels.
    void Draw(glm::vec2 screen);

    HudStyle& Style() { return _style; }
    const std::vector<HudShape>& LastShapes() const { return _shapes; }
    int DrawCalls() const { return _batch.DrawCalls(); }
    const GlTexture& SpriteTexture();

private:
    std::shared_ptr<FontAtlas> _font;
    std::shared_ptr<SpriteAtlas> _sprites;
    GlTexture _glyphTexture, _spriteTexture;
    HudBatch _batch;
    HudStyle _style;
    std::vector<HudShape> _shapes;
    std::vector<TextBlock> _texts;  // one per shape; empty but for text shapes
};

}  // namespace frontend
