#include "platform/ui/UIRect.h"

#include <algorithm>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/ui/UICanvas.h"
#include "platform/ui/UISystem.h"

namespace platform {

// ---------------------------------------------------------------------------------------------
// Geometry, derived on every read.
// ---------------------------------------------------------------------------------------------
Rect2D UIRect::ParentRect() const {
    // A widget hangs in its parent's rectangle: a canvas's, another widget's, or, under a plain object,
    // an empty rectangle at that object's origin (then only its position places it).
    const SceneObject* parent = Object().Parent();
    if (!parent)
        return {};
    if (const UICanvas* canvas = parent->GetComponent<UICanvas>())
        return canvas->LocalRect();
    if (const UIRect* rect = parent->GetComponent<UIRect>())
        return rect->LocalRect();
    return {};
}

glm::vec2 UIRect::Size() const {
    return ParentRect().Size() * (_anchorMax - _anchorMin) + _sizeDelta;
}

Rect2D UIRect::LocalRect() const {
    return LocalRectIn(ParentRect());
}

Rect2D UIRect::LocalRectIn(const Rect2D& parent) const {
    const glm::vec2 size = parent.Size() * (_anchorMax - _anchorMin) + _sizeDelta;
    return {-_pivot * size, (glm::vec2(1.0f) - _pivot) * size};
}

glm::vec2 UIRect::AnchorReference() const {
    const Rect2D parent = ParentRect();
    const glm::vec2 a = parent.min + parent.Size() * _anchorMin;
    const glm::vec2 b = parent.min + parent.Size() * _anchorMax;
    return a + (b - a) * _pivot;
}

glm::vec2 UIRect::AnchoredPosition() const {
    EnsurePlaced();
    const glm::vec3 local = GetTransform().LocalPosition();
    return glm::vec2(local.x, local.y) - AnchorReference();
}

glm::vec2 UIRect::OffsetMin() const {
    return AnchoredPosition() - _sizeDelta * _pivot;
}

glm::vec2 UIRect::OffsetMax() const {
    return AnchoredPosition() + _sizeDelta * (glm::vec2(1.0f) - _pivot);
}

Rect2D UIRect::ScreenRect() const {
    // Widgets above may be fresh, and a canvas may not have caught up with a new screen size yet.
    for (const SceneObject* o = &Object(); o; o = o->Parent()) {
        if (UICanvas* canvas = o->GetComponent<UICanvas>())
            canvas->Sync();
        if (const UIRect* rect = o->GetComponent<UIRect>())
            rect->EnsurePlaced();
    }
    return ScreenRectOf(LocalRect());
}

Rect2D UIRect::ScreenRectOf(const Rect2D& local) const {
    const glm::mat4& toWorld = GetTransform().LocalToWorld();
    const glm::vec2 corners[4] = {
        local.min, {local.max.x, local.min.y}, local.max, {local.min.x, local.max.y}};
    Rect2D out{glm::vec2(1e30f), glm::vec2(-1e30f)};
    for (glm::vec2 c : corners) {
        const glm::vec4 p = toWorld * glm::vec4(c.x, c.y, 0.0f, 1.0f);
        out.min = glm::min(out.min, glm::vec2(p.x, p.y));
        out.max = glm::max(out.max, glm::vec2(p.x, p.y));
    }
    return out;
}

UICanvas* UIRect::Canvas() const {
    for (const SceneObject* o = Object().Parent(); o; o = o->Parent()) {
        if (UICanvas* canvas = o->GetComponent<UICanvas>())
            return canvas;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Changes. The Transform holds the position; anchors, pivot and size delta live here.
// ---------------------------------------------------------------------------------------------
void UIRect::EnsurePlaced() const {
    if (_placed)
        return;
    _placed = true;
    WriteLocalPosition(AnchorReference());
}

void UIRect::WriteLocalPosition(glm::vec2 position) const {
    Transform& t = GetTransform();
    const glm::vec3 local = t.LocalPosition();
    if (local.x != position.x || local.y != position.y)
        t.SetLocalPosition({position.x, position.y, local.z});
}

void UIRect::SetAnchoredPosition(glm::vec2 position) {
    EnsurePlaced();
    WriteLocalPosition(AnchorReference() + position);
}

void UIRect::SetAnchors(glm::vec2 min, glm::vec2 max) {
    if (min == _anchorMin && max == _anchorMax)
        return;
    EditKeepingAnchors(Object(), [&] {
        _anchorMin = min;
        _anchorMax = max;
    });
    MarkLayoutDirty();
}

void UIRect::SetPivot(glm::vec2 pivot) {
    if (pivot == _pivot)
        return;
    EditKeepingAnchors(Object(), [&] { _pivot = pivot; });
}

void UIRect::SetSizeDelta(glm::vec2 sizeDelta) {
    if (sizeDelta == _sizeDelta)
        return;
    EditKeepingAnchors(Object(), [&] { _sizeDelta = sizeDelta; });
    MarkLayoutDirty();
}

void UIRect::SetSize(glm::vec2 size) {
    SetSizeDelta(size - ParentRect().Size() * (_anchorMax - _anchorMin));
}

void UIRect::SetOffsetMin(glm::vec2 offset) {
    // The max corner stays where it is: size and position both change.
    const glm::vec2 change = offset - OffsetMin();
    const glm::vec2 position = AnchoredPosition() + change * (glm::vec2(1.0f) - _pivot);
    SetSizeDelta(_sizeDelta - change);
    SetAnchoredPosition(position);
}

void UIRect::SetOffsetMax(glm::vec2 offset) {
    const glm::vec2 change = offset - OffsetMax();
    const glm::vec2 position = AnchoredPosition() + change * _pivot;
    SetSizeDelta(_sizeDelta + change);
    SetAnchoredPosition(position);
}

void UIRect::Set(glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 anchoredPosition,
                 glm::vec2 sizeDelta) {
    EditKeepingAnchors(Object(), [&] {
        _anchorMin = anchorMin;
        _anchorMax = anchorMax;
        _pivot = pivot;
        _sizeDelta = sizeDelta;
    });
    SetAnchoredPosition(anchoredPosition);
    MarkLayoutDirty();
}

void UIRect::CollectAnchored(SceneObject& object, std::vector<std::pair<UIRect*, glm::vec2>>& out) {
    if (UIRect* rect = object.GetComponent<UIRect>())
        out.emplace_back(rect, rect->AnchoredPosition());
    for (SceneObject* child : object.Children()) {
        // Only widgets hang in this rectangle; a plain object or another canvas starts a space of its own.
        if (child->GetComponent<UIRect>() && !child->GetComponent<UICanvas>())
            CollectAnchored(*child, out);
    }
}

void UIRect::EditKeepingAnchors(SceneObject& root, const std::function<void()>& change) {
    std::vector<std::pair<UIRect*, glm::vec2>> kept;
    CollectAnchored(root, kept);
    change();
    // Parents come before their children here, though a child's anchor point depends only on its
    // parent's size and pivot, never on where the parent is.
    for (auto& [rect, position] : kept) rect->WriteLocalPosition(rect->AnchorReference() + position);
}

void UIRect::MarkLayoutDirty() const {
    if (UISystem* ui = GetWorld().FindSystem<UISystem>())
        ui->MarkLayoutDirty();
}

void UIRect::OnEnable() {
    MarkLayoutDirty();
}

void UIRect::OnDisable() {
    MarkLayoutDirty();
}

}  // namespace platform
