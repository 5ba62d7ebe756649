#pragma once
// A text label on the HUD: text, font size, colour and alignment inside its rectangle. It can size its
// rectangle to the text, so that a layout around it follows when the text grows or shrinks.
#include <string>

#include <glm/vec2.hpp>

#include "platform/ui/UIGraphic.h"

namespace platform {

enum class UIHorizontalAlign { Left, Center, Right };
enum class UIVerticalAlign { Top, Middle, Bottom };

class UIText : public UIGraphic {
    PARKLOOP_COMPONENT(UIText)
public:
    /// Labels let the pointer through unless told otherwise, so a caption never steals a button's press.
    UIText() : UIGraphic(false) {}

    const std::string& Text() const { return _text; }
    void SetText(std::string text);

    /// [Units: canvas units] [Limit: > 0]
    float FontSize() const { return _fontSize; }
    void SetFontSize(float size);

    UIHorizontalAlign HorizontalAlign() const { return _horizontal; }
    UIVerticalAlign VerticalAlign() const { return _vertical; }
    void SetAlignment(UIHorizontalAlign horizontal, UIVerticalAlign vertical) {
        _horizontal = horizontal;
        _vertical = vertical;
    }

    /// With these set, a layout rebuild gives the rectangle the text's width or height.
    bool FitWidth() const { return _fitWidth; }
    bool FitHeight() const { return _fitHeight; }
    void SetFit(bool width, bool height);

    /// The size the text needs, from the world's text metrics. [Units: canvas units]
    glm::vec2 PreferredSize() const;

private:
    void MarkLayoutDirty() const;

    std::string _text;
    float _fontSize = 36.0f;
    UIHorizontalAlign _horizontal = UIHorizontalAlign::Center;
    UIVerticalAlign _vertical = UIVerticalAlign::Middle;
    bool _fitWidth = false;
    bool _fitHeight = false;
};

}  // namespace platform
