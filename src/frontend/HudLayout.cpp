/*
 * Turns the platform's UI draw list into a flat list of shapes, without drawing anything itself.
 * Build takes the items in the order CollectDrawList gives them and appends a widget's image
 * first, then its slider, then its text, so that each later shape lies over the earlier ones. The
 * nearest button above a widget sets its state: a press moves images and texts down, and a button
 * that is not interactable greys the widget's own colours. Shapes keep straight alpha, already
 * multiplied by the item's fade.
 */
#include "frontend/HudLayout.h"

#include <algorithm>

#include <glm/common.hpp>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICanvas.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UISlider.h"
#include "platform/ui/UISystem.h"

namespace frontend {

using platform::Rect2D;

namespace {

/// The nearest enabled button at or above the widget, up to its canvas.
const platform::UIButton* OwningButton(const platform::SceneObject& object) {
    // The walk starts at the widget itself, so a button finds itself and its label finds the
    // button above it. A button component that is switched off is passed over and the search goes
    // on upwards.
    for (const platform::SceneObject* o = &object; o; o = o->Parent()) {
        if (const auto* b = o->GetComponent<platform::UIButton>(); b && b->Enabled())
            return b;
        // Tested after the button, so a button on the canvas object itself still counts, while one
        // above the canvas does not.
        if (o->GetComponent<platform::UICanvas>())
            break;
    }
    return nullptr;
}

// Mixes the colour towards its own luma, then darkens it, leaving alpha alone. With the default
// style pure red has a grey of 0.299 and comes out at about (0.42, 0.15, 0.15).
glm::vec4 Disabled(glm::vec4 c, const HudStyle& style) {
    const float grey = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
    glm::vec3 rgb = glm::mix(glm::vec3(c), glm::vec3(grey), style.DisabledGrey) * style.DisabledDarken;
    return {rgb, c.a};
}

Rect2D Shift(Rect2D r, float dy) {
    r.min.y += dy;
    r.max.y += dy;
    return r;
}

/// The part of a rectangle a horizontal or vertical fill shows, and the same cut of its sprite.
Rect2D CutFill(Rect2D r, platform::UIFillMethod method, float fill) {
    // Horizontal keeps the left edge and Vertical the bottom one, since y runs down: y 100..200 at
    // fill 0.25 becomes 175..200. Any other method returns the rectangle whole.
    if (method == platform::UIFillMethod::Horizontal)
        r.max.x = r.min.x + r.Width() * fill;
    else if (method == platform::UIFillMethod::Vertical)
        r.min.y = r.max.y - r.Height() * fill;
    return r;
}

}  // namespace

void HudLayout::Build(platform::World& world, const HudStyle& style, std::vector<HudShape>& out) {
    out.clear();
    std::vector<platform::UIDrawItem> items;
    world.GetSystem<platform::UISystem>().CollectDrawList(items);
    for (const platform::UIDrawItem& item : items) {
        const platform::SceneObject& object = item.rect->Object();
        const Rect2D rect = item.screenRect;
        // Skips only this widget's own shapes; the other items are judged by their own rectangles.
        if (rect.Width() <= 0.0f || rect.Height() <= 0.0f)
            continue;
        const platform::UIButton* button = OwningButton(object);
        const bool onButton = button != nullptr;
        const bool disabled = onButton && !button->Interactable();
        // Everything on a pressed button sinks with it.
        const float sink =
            (onButton && button->IsPressed()) ? rect.Height() * style.ButtonDepth * 0.6f : 0.0f;
        const bool isButton = onButton && &button->Object() == &object;
        // Greying keeps alpha, so the fade multiplies the widget's own alpha in either state.
        auto shade = [&](glm::vec4 c) {
            c = disabled ? Disabled(c, style) : c;
            c.a *= item.alpha;  // the canvas groups above it fade it
            return c;
        };

        HudShape base;
        base.Source = item.rect;
        base.Clip = item.clip;

        if (const auto* image = object.GetComponent<platform::UIImage>(); image && image->Enabled()) {
            const glm::vec4 colour = shade(image->Color());
            if (image->Sprite().empty()) {
                const float shorter = std::min(rect.Width(), rect.Height());
                HudShape s = base;
                s.Type = HudShape::Kind::RoundedRect;
                if (isButton) {
                    // A raised key: a darker base under it, the body, and a shine on its upper half.
                    const float depth = rect.Height() * style.ButtonDepth;
                    // For a 200 x 60 button in the default style the radius is 16.8, the base lies
                    // 4.8 px down and a pressed body 2.88 px down, so a strip of the base still
                    // shows under a pressed key.
                    s.Radius = shorter * style.ButtonRounding;
                    s.Rect = Shift(rect, depth);
                    s.Color = glm::vec4(glm::vec3(colour) * 0.62f, colour.a);
                    // The three pushes must stay in this order, base, body, shine, because a later
                    // shape covers an earlier one.
                    out.push_back(s);
                    s.Rect = Shift(rect, sink);
                    s.Color = colour;
                    out.push_back(s);
                    Rect2D shine = s.Rect;
                    shine.min += glm::vec2(shorter * 0.06f);
                    shine.max.x -= shorter * 0.06f;
                    shine.max.y = shine.min.y + (shine.max.y - shine.min.y) * 0.45f;
                    s.Rect = shine;
                    // The shine is lower than the body, so the body's radius could exceed half its
                    // height. On the 200 x 60 button it is about 25.4 px high, which brings the
                    // radius from 16.8 down to 12.7.
                    s.Radius = std::min(s.Radius, shine.Height() * 0.5f);
                    s.Color = glm::vec4(1.0f, 1.0f, 1.0f, style.Shine * colour.a);
                    out.push_back(s);
                } else {
                    // A plain fill can be cut here because it has no texture coordinates to keep
                    // in step.
                    s.Rect = CutFill(Shift(rect, sink), image->FillMethod(), image->FillAmount());
                    s.Radius = shorter * style.PanelRounding;
                    s.Color = colour;
                    out.push_back(s);
                }
            } else {
                HudShape s = base;
                s.Type = HudShape::Kind::Sprite;
                // The rectangle stays whole and the fill travels with the shape, since the painter
                // has to crop the sprite's texture coordinates by the same amount.
                s.Rect = Shift(rect, sink);
                s.SpriteName = image->Sprite();
                s.Color = colour;
                s.Fill = image->FillAmount();
                s.FillMethod = image->FillMethod();
                out.push_back(s);
            }
        }

        if (const auto* slider = object.GetComponent<platform::UISlider>(); slider && slider->Enabled()) {
            // The fill over the slider's own background, from its start edge by the value.
            const float v = slider->NormalizedValue();
            Rect2D fill = rect;
            // Only the edge that moves with the value is changed. For x 100..300 and v = 0.25,
            // LeftToRight gives 100..150 and RightToLeft 250..300.
            switch (slider->Direction()) {
                case platform::UISliderDirection::LeftToRight:
                    fill.max.x = rect.min.x + rect.Width() * v;
                    break;
                case platform::UISliderDirection::RightToLeft:
                    fill.min.x = rect.max.x - rect.Width() * v;
                    break;
                case platform::UISliderDirection::BottomToTop:
                    fill.min.y = rect.max.y - rect.Height() * v;
                    break;
                case platform::UISliderDirection::TopToBottom:
                    fill.max.y = rect.min.y + rect.Height() * v;
                    break;
            }
            const float shorter = std::min(rect.Width(), rect.Height());
            HudShape s = base;
            s.Type = HudShape::Kind::RoundedRect;
            s.Radius = shorter * 0.5f;
            if (!object.GetComponent<platform::UIImage>()) {
                s.Rect = rect;  // a bare slider gets a track of its own
                s.Color = glm::vec4(0.0f, 0.0f, 0.0f, 0.35f * item.alpha);
                out.push_back(s);
            }
            // At value 0 the fill has no area and is left out, but the knob below still uses its
            // edge to find its place.
            if (fill.Width() > 0.0f && fill.Height() > 0.0f) {
                s.Rect = fill;
                s.Color = shade(glm::vec4(0.35f, 0.85f, 0.35f, 1.0f));
                out.push_back(s);
            }
            if (slider->Interactable()) {
                // The knob is centred on the moving edge of the fill, so this choice must match
                // the switch above.
                const glm::vec2 knob = slider->Direction() == platform::UISliderDirection::LeftToRight
                                           ? glm::vec2(fill.max.x, rect.Center().y)
                                       : slider->Direction() == platform::UISliderDirection::RightToLeft
                                           ? glm::vec2(fill.min.x, rect.Center().y)
                                       : slider->Direction() == platform::UISliderDirection::BottomToTop
                                           ? glm::vec2(rect.Center().x, fill.min.y)
                                           : glm::vec2(rect.Center().x, fill.max.y);
                // A square whose radius is half its side is drawn as a circle. On a slider 20 px
                // thick the knob is 32 px across and stands out 6 px on either side.
                const float r = shorter * 0.8f;
                s.Rect = {knob - glm::vec2(r), knob + glm::vec2(r)};
                s.Radius = r;
                s.Color = glm::vec4(1.0f, 1.0f, 1.0f, item.alpha);
                out.push_back(s);
            }
        }

        if (const auto* text = object.GetComponent<platform::UIText>();
            text && text->Enabled() && !text->Text().empty()) {
            const platform::UICanvas* canvas = item.rect->Canvas();
            HudShape s = base;
            s.Type = HudShape::Kind::Text;
            s.Rect = Shift(rect, sink);
            s.Color = shade(text->Color());
            s.Text = text->Text();
            // The canvas's scale, and any scale the widget's transforms add (a pulsing counter).
            const float canvasScale = canvas ? canvas->ScaleFactor() : 1.0f;
            // The height the widget would have from the canvas scale alone; what the screen
            // rectangle has beyond it is the transforms' scale. Size 40 at canvas scale 1.5 gives
            // 60, so a rectangle 66 px high means a pulse of 1.1, and a 20 px font becomes 33 px.
            // A zero height falls back to 1 to avoid the division.
            const float height = item.rect->Size().y * canvasScale;
            const float pulse = height > 0.0f ? rect.Height() / height : 1.0f;
            s.FontSize = text->FontSize() * canvasScale * pulse;
            s.HorizontalAlign = text->HorizontalAlign();
            s.VerticalAlign = text->VerticalAlign();
            out.push_back(s);
        }
    }
}

}  // namespace frontend
