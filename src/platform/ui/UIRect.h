#pragma once
// The layout rectangle of a widget: anchors in its parent's rectangle, a pivot, an anchored position and
// a size delta, in canvas units with the origin top left and y down. The widget's position lives in its
// Transform (local position = its pivot in the parent's units), so tweens, animators and code that move
// the Transform move the widget; the rectangle's size is derived from the parent on every read.
#include <functional>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/core/Component.h"
#include "platform/ui/Rect2D.h"

namespace platform {

class UICanvas;

class UIRect : public Component {
    PARKLOOP_COMPONENT(UIRect)
public:
    /// Where the rectangle's corners hang in the parent's rectangle. [Units: fraction of the parent,
    /// (0,0) top left] [Limit: 0..1]
    glm::vec2 AnchorMin() const { return _anchorMin; }
    glm::vec2 AnchorMax() const { return _anchorMax; }
    void SetAnchorMin(glm::vec2 anchor) { SetAnchors(anchor, _anchorMax); }
    void SetAnchorMax(glm::vec2 anchor) { SetAnchors(_anchorMin, anchor); }
    /// Changes both anchors, keeping the anchored position and the size delta (the rectangle moves).
    void SetAnchors(glm::vec2 min, glm::vec2 max);

    /// The point of the rectangle that its position names and that it scales and turns about.
    /// [Units: fraction of its own size, (0,0) top left]
    glm::vec2 Pivot() const { return _pivot; }
    /// Keeps the anchored position (the rectangle moves around its new pivot).
    void SetPivot(glm::vec2 pivot);

    /// The pivot's offset from the anchor reference point. [Units: canvas units]
    glm::vec2 AnchoredPosition() const;
    void SetAnchoredPosition(glm::vec2 position);

    /// Size minus the size the anchors span. [Units: canvas units]
    glm::vec2 SizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(glm::vec2 sizeDelta);
    /// Sets the size delta that gives this size with the current anchors and parent.
    void SetSize(glm::vec2 size);

    /// Offset of the min (top-left) corner from the min anchor, and of the max (bottom-right) corner
    /// from the max anchor. Setting one keeps the other corner in place. [Units: canvas units]
    glm::vec2 OffsetMin() const;
    glm::vec2 OffsetMax() const;
    void SetOffsetMin(glm::vec2 offset);
    void SetOffsetMax(glm::vec2 offset);

    /// Everything at once (what a layout file gives).
    void Set(glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 anchoredPosition,
             glm::vec2 sizeDelta);

    /// Size of the rectangle. [Units: canvas units; may be negative when the size delta is]
    glm::vec2 Size() const;
    /// The rectangle around the pivot in its own units: (-pivot * size, (1 - pivot) * size).
    Rect2D LocalRect() const;
    /// The rectangle on the screen, including every scale and move of the Transforms above it
    /// (the bounding box when turned). [Units: screen pixels, origin top left]
    Rect2D ScreenRect() const;
    glm::vec2 ScreenCenter() const { return ScreenRect().Center(); }

    /// A clipping rectangle: children outside it are neither drawn nor hit.
    bool ClipsChildren() const { return _clipsChildren; }
    void SetClipsChildren(bool clips) { _clipsChildren = clips; }

    /// The nearest canvas above this widget, or nullptr.
    UICanvas* Canvas() const;

    /// Runs `change` (which alters the geometry of `root` or of what it hangs in) and then puts every
    /// widget of root's subtree back at its anchored position, as a change of a parent's size or pivot
    /// must not drag the children's anchored positions along.
    static void EditKeepingAnchors(SceneObject& root, const std::function<void()>& change);

protected:
    void OnCreate() override { EnsurePlaced(); }
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class UISystem;

    Rect2D ParentRect() const;
    glm::vec2 AnchorReference() const;
    /// A fresh rectangle starts at anchored position (0, 0): its Transform is put there on first use.
    void EnsurePlaced() const;
    void WriteLocalPosition(glm::vec2 position) const;
    /// LocalRect, given the parent's rectangle (for walks that have it at hand).
    Rect2D LocalRectIn(const Rect2D& parent) const;
    /// ScreenRect of a placed widget whose local rectangle is known.
    Rect2D ScreenRectOf(const Rect2D& local) const;
    void MarkLayoutDirty() const;
    static void CollectAnchored(SceneObject& object, std::vector<std::pair<UIRect*, glm::vec2>>& out);

    glm::vec2 _anchorMin{0.5f};
    glm::vec2 _anchorMax{0.5f};
    glm::vec2 _pivot{0.5f};
    glm::vec2 _sizeDelta{100.0f};
    bool _clipsChildren = false;
    mutable bool _placed = false;
};

}  // namespace platform
