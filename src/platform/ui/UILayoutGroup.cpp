/*
 * Measures the active, enabled child rectangles along one axis, can resize the group to that
 * length, then walks a cursor down the axis to place each child. Fitting comes before the inner
 * size is read, because alignment shares out the space that remains. Without a UIRect on the same
 * object nothing happens.
 */
#include "platform/ui/UILayoutGroup.h"

#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/ui/UIRect.h"

namespace platform {

namespace {
// Free space may be negative: with -20, Center gives -10 and the overflow is split between both
// ends.
float AlignOffset(UILayoutAlign align, float free) {
    switch (align) {
        case UILayoutAlign::Start:
            return 0.0f;
        case UILayoutAlign::Center:
            return free * 0.5f;
        case UILayoutAlign::End:
            return free;
    }
    return 0.0f;
}
}  // namespace

void UILayoutGroup::Arrange() {
    UIRect* self = Object().GetComponent<UIRect>();
    if (!self)
        return;
    const int main = _axis == UILayoutAxis::Horizontal ? 0 : 1;
    const int cross = 1 - main;

    std::vector<UIRect*> children;
    for (SceneObject* child : Object().Children()) {
        UIRect* rect = child->GetComponent<UIRect>();
        if (rect && child->ActiveInHierarchy() && rect->Enabled())
            children.push_back(rect);
    }
    float length = 0.0f;
    for (UIRect* r : children) length += r->Size()[main];
    // Three children have two gaps; the guard also keeps the unsigned count from wrapping when
    // there are none.
    if (children.size() > 1)
        length += _spacing * static_cast<float>(children.size() - 1);

    const glm::vec2 padMin{_padding.left, _padding.top};
    const glm::vec2 padMax{_padding.right, _padding.bottom};
    if (_fit) {
        glm::vec2 size = self->Size();
        size[main] = padMin[main] + length + padMax[main];
        self->SetSize(size);
    }
    const glm::vec2 inner = self->Size() - padMin - padMax;
    float cursor = padMin[main] + AlignOffset(_mainAlign, inner[main] - length);
    for (UIRect* r : children) {
        const glm::vec2 size = r->Size();
        // Changing anchors keeps the size delta, not the size: a child stretched over 200 with
        // delta -20 is 180 wide and would become -20, so the size read beforehand is restored.
        if (r->AnchorMin() != glm::vec2(0.0f) || r->AnchorMax() != glm::vec2(0.0f)) {
            r->SetAnchors(glm::vec2(0.0f), glm::vec2(0.0f));
            r->SetSize(size);
        }
        // With both anchors at the group's top left, the anchored position is the offset of the
        // child's pivot from that corner.
        glm::vec2 corner;
        corner[main] = cursor;
        corner[cross] = padMin[cross] + AlignOffset(_crossAlign, inner[cross] - size[cross]);
        r->SetAnchoredPosition(corner + r->Pivot() * size);
        cursor += size[main] + _spacing;
    }
}

}  // namespace platform
