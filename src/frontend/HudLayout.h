#pragma once
// What the HUD painter draws for the platform's widgets, worked out without any drawing: for each
// widget of the UI draw list, back to front, the shapes of its look (a button's body, shadow and shine;
// an image; a slider's fill; a text) at the rectangle the hit test uses. Kept apart from the GL
// painter so that tests can check that what is drawn is what is pressed.
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/ui/Rect2D.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"

namespace platform {
class UIRect;
class World;
}  // namespace platform

namespace frontend {

struct HudShape {
    enum class Kind {
        RoundedRect,  // a plain or rounded fill (panels, button bodies, slider tracks and fills)
        Sprite,       // an image from the sprite page
        Text,         // a label, laid out by the painter in Rect
    };
    Kind Type = Kind::RoundedRect;
    /// The widget this shape belongs to.
    const platform::UIRect* Source = nullptr;
    /// Where it is drawn and the clip it is seen through. [Units: screen px]
    platform::Rect2D Rect;
    platform::Rect2D Clip;
    /// Straight-alpha colour (the widget's, shaded for a button's state).
    glm::vec4 Color{1.0f};
    /// Corner radius of a RoundedRect. [Units: screen px]
    float Radius = 0.0f;
    /// Sprite name (Sprite).
    std::string SpriteName;
    /// Part of a sprite shown and how it is cut (Sprite).
    float Fill = 1.0f;
    platform::UIFillMethod FillMethod = platform::UIFillMethod::Horizontal;
    /// The label (Text), with its font size already in screen px.
    std::string Text;
    float FontSize = 0.0f;
    platform::UIHorizontalAlign HorizontalAlign = platform::UIHorizontalAlign::Center;
    platform::UIVerticalAlign VerticalAlign = platform::UIVerticalAlign::Middle;
};

/// How the HUD dresses its widgets. [Units: fractions of a widget's height unless said]
struct HudStyle {
    /// Corner radius of a button, and of a plain panel, as a fraction of its shorter side.
    float ButtonRounding = 0.28f;
    float PanelRounding = 0.12f;
    /// The shadow under a button, and how far a pressed button sinks into it.
    float ButtonDepth = 0.08f;
    /// A button that cannot be pressed is drawn this far towards grey and darker.
    float DisabledGrey = 0.65f;
    float DisabledDarken = 0.78f;
    /// Brightness of the shine over a button's upper half. [Limit: 0..1]
    float Shine = 0.18f;
};

class HudLayout {
public:
    /// The shapes of every active widget of `world`'s HUD, back to front (layout rebuilt first).
    static void Build(platform::World& world, const HudStyle& style, std::vector<HudShape>& out);
};

}  // namespace frontend
