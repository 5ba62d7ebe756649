#pragma once
// Lines up a widget's active children in a row or a column (an icon beside a number that grows), and
// can size the widget to what it holds. It acts when the layout is rebuilt: each frame's input phase
// when something changed, before painting, or at once through UILayout::RebuildNow.
#include <glm/vec2.hpp>

#include "platform/core/Component.h"

namespace platform {

enum class UILayoutAxis { Horizontal, Vertical };
enum class UILayoutAlign { Start, Center, End };

/// Space kept free inside the edges. [Units: canvas units]
struct UIPadding {
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
};

class UILayoutGroup : public Component {
    PARKLOOP_COMPONENT(UILayoutGroup)
public:
    UILayoutAxis Axis() const { return _axis; }
    void SetAxis(UILayoutAxis axis) { _axis = axis; }
    /// Gap between neighbours. [Units: canvas units]
    float Spacing() const { return _spacing; }
    void SetSpacing(float spacing) { _spacing = spacing; }
    UIPadding Padding() const { return _padding; }
    void SetPadding(UIPadding padding) { _padding = padding; }
    /// Where the line of children sits along the axis when the group does not fit itself to them.
    UILayoutAlign MainAlign() const { return _mainAlign; }
    /// Where each child sits across the axis.
    UILayoutAlign CrossAlign() const { return _crossAlign; }
    void SetAlign(UILayoutAlign main, UILayoutAlign cross) {
        _mainAlign = main;
        _crossAlign = cross;
    }
    /// Gives the group the length of its children (plus padding and spacing) along the axis.
    bool FitToChildren() const { return _fit; }
    void SetFitToChildren(bool fit) { _fit = fit; }

    /// Places the children now. Children keep their sizes; their anchors move to the group's top left.
    void Arrange();

private:
    UILayoutAxis _axis = UILayoutAxis::Horizontal;
    float _spacing = 0.0f;
    UIPadding _padding;
    UILayoutAlign _mainAlign = UILayoutAlign::Start;
    UILayoutAlign _crossAlign = UILayoutAlign::Center;
    bool _fit = false;
};

}  // namespace platform
