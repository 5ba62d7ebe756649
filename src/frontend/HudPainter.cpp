/*
 * Paints the HUD in two steps that meet only in a layout slot. Prepare fills the slot with shapes,
 * laid-out texts and a copy of the glyph page; Draw then brings the textures up to date and
 * replays the shapes, in order, through the batch. A slot must be prepared before it is drawn and
 * must not be prepared again while Draw reads it. FontTextMetrics measures through the same
 * LayoutText call, which ties the UI's sizes to the painted text.
 */
#include "frontend/HudPainter.h"

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"

namespace frontend {

glm::vec2 FontTextMetrics::Measure(std::string_view text, float fontSize) const {
    // Written as a negation so that NaN is turned away along with zero and negative sizes.
    if (!(fontSize > 0.0f))
        return glm::vec2(0.0f);
    return LayoutText(*_font, text, fontSize, 1.0f).Size;
}

HudPainter::HudPainter(std::shared_ptr<FontAtlas> font, std::shared_ptr<SpriteAtlas> sprites)
    : _font(std::move(font)), _sprites(std::move(sprites)) {}

bool HudPainter::Init(RenderQuality quality, std::string* error) {
    _spriteTexture.SetMipmapBlending(quality != RenderQuality::Fast);
    return _batch.Init(error);
}

const GlTexture& HudPainter::SpriteTexture() {
    _spriteTexture.Sync(_sprites->Pixels(), SpriteAtlas::Side, SpriteAtlas::Side, 4, _sprites->Version(),
                        true);
    return _spriteTexture;
}

namespace {
TextAlign ToAlign(platform::UIHorizontalAlign a) {
    switch (a) {
        case platform::UIHorizontalAlign::Left:
            return TextAlign::Left;
        case platform::UIHorizontalAlign::Right:
            return TextAlign::Right;
        default:
            return TextAlign::Center;
    }
}
}  // namespace

void HudPainter::Prepare(platform::World& world, int slot) {
    Layout& layout = _layouts[slot];
    HudLayout::Build(world, _style, layout.Shapes);

    // Lay out every text first: it may put new glyphs on the page, which is uploaded once in Draw.
    layout.Texts.resize(layout.Shapes.size());
    // Texts runs parallel to Shapes, as Draw looks up a block by its shape's index. Other shapes
    // get an empty block, which also clears what an earlier frame left there.
    for (std::size_t i = 0; i < layout.Shapes.size(); ++i) {
        const HudShape& s = layout.Shapes[i];
        layout.Texts[i] = s.Type == HudShape::Kind::Text
                              ? LayoutText(*_font, s.Text, s.FontSize, 1.0f, s.Rect.Width(),
                                           ToAlign(s.HorizontalAlign))
                              : TextBlock{};
    }
    // The page changes only when a text needs a glyph it has not had yet: copied then, not every frame.
    if (!layout.HasGlyphs || layout.GlyphVersion != _font->Version()) {
        // Taken after the loop, so the copy holds the glyphs these texts have just added. Each
        // slot compares its own version, and HasGlyphs forces the first copy whatever the version
        // is.
        layout.Glyphs = _font->Pixels();
        layout.GlyphVersion = _font->Version();
        layout.HasGlyphs = true;
    }
}

void HudPainter::Draw(glm::vec2 screen, int slot) {
    const Layout& layout = _layouts[slot];
    if (layout.HasGlyphs)
        _glyphTexture.Sync(layout.Glyphs, FontAtlas::Side, FontAtlas::Side, 1, layout.GlyphVersion, false);
    const GlTexture& sprites = SpriteTexture();

    _batch.Begin(screen, _glyphTexture, sprites);
    for (std::size_t i = 0; i < layout.Shapes.size(); ++i) {
        const HudShape& s = layout.Shapes[i];
        // Set before each shape is queued, since neighbours in the list may have different clips.
        _batch.SetClip(s.Clip.min, s.Clip.max);
        switch (s.Type) {
            case HudShape::Kind::RoundedRect:
                _batch.RoundedRect(s.Rect.min, s.Rect.max, s.Radius, s.Color);
                break;
            case HudShape::Kind::Sprite: {
                glm::vec4 uv = _sprites->Find(s.SpriteName).Uv;
                platform::Rect2D r = s.Rect;
                const bool radial = s.FillMethod == platform::UIFillMethod::Radial;
                if (!radial && s.Fill < 1.0f) {
                    // Crop the quad and its texture coordinates alike, so the image is cut, not squeezed.
                    if (s.FillMethod == platform::UIFillMethod::Horizontal) {
                        // At fill 0.25 a sprite 100 px wide with u from 0.5 to 0.7 becomes 25 px
                        // wide with u from 0.5 to 0.55.
                        r.max.x = r.min.x + r.Width() * s.Fill;
                        uv.z = uv.x + (uv.z - uv.x) * s.Fill;
                    } else {
                        // Keeps the bottom edge, so uv.w stays and uv.y moves towards it.
                        r.min.y = r.max.y - r.Height() * s.Fill;
                        uv.y = uv.w - (uv.w - uv.y) * s.Fill;
                    }
                }
                _batch.Sprite(r.min, r.max, uv, s.Color, s.Fill, radial);
                break;
            }
            case HudShape::Kind::Text: {
                const TextBlock& block = layout.Texts[i];
                glm::vec2 origin = s.Rect.min;
                // Negative when the text is taller than its rectangle: a 50 px block in 40 px
                // gives -10, and Middle then moves it up by 5 so that it spills over both edges.
                // Horizontal alignment is already in the quads.
                const float spare = s.Rect.Height() - block.Size.y;
                if (s.VerticalAlign == platform::UIVerticalAlign::Middle)
                    origin.y += std::floor(spare * 0.5f);
                else if (s.VerticalAlign == platform::UIVerticalAlign::Bottom)
                    origin.y += spare;
                // Rounded after alignment, because the rectangle itself may start at a fraction of
                // a pixel.
                origin = glm::floor(origin + 0.5f);
                // A soft drop shadow keeps light text readable over the bright park.
                const float light = 0.299f * s.Color.r + 0.587f * s.Color.g + 0.114f * s.Color.b;
                // The shadow's alpha follows the text's, so both fade together. Its drop is 2 px
                // at font size 40 and at least 1 px.
                if (light > 0.6f) {
                    const glm::vec4 shadow(0.0f, 0.0f, 0.0f, 0.35f * s.Color.a);
                    const glm::vec2 drop(0.0f, std::max(1.0f, std::round(s.FontSize * 0.06f)));
                    for (const GlyphQuad& q : block.Quads)
                        _batch.Glyph(origin + q.Min + drop, origin + q.Max + drop, q.Uv, shadow);
                }
                // A second pass, so that no letter's shadow falls on a letter already drawn.
                for (const GlyphQuad& q : block.Quads)
                    _batch.Glyph(origin + q.Min, origin + q.Max, q.Uv, s.Color);
                break;
            }
        }
    }
    _batch.End();
}

}  // namespace frontend
