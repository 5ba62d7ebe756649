#include "game/hud/SelectionGroupScrollRect.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/ui/UIPointerTrigger.h"
#include "platform/ui/UIRect.h"

namespace game {

namespace {
// A rectangle's pivot in its parent's units. Asking for the anchored position first places a rectangle
// that has never been active, whose Transform would otherwise still sit at the origin.
float LocalX(const platform::UIRect& rect) {
    (void)rect.AnchoredPosition();
    return rect.GetTransform().LocalPosition().x;
}
}  // namespace

void SelectionGroupScrollRect::Initialize() {
    if (isInitialized)
        return;
    platform::UIRect* strip = content.Get();
    const platform::UIRect* window = viewport.Get();
    if (!strip || !window)
        return;

    // 1. The strip's left offset folds into its right one, so the strip starts flush with its anchor.
    const glm::vec2 offsetMin = strip->OffsetMin();
    const glm::vec2 offsetMax = strip->OffsetMax();
    strip->SetOffsetMax({offsetMax.x + offsetMin.x, offsetMax.y});
    strip->SetOffsetMin({0.0f, strip->OffsetMin().y});

    // 2. Borders, once: where the right edges line up, and where the left edges do.
    const float contentX = LocalX(*strip);
    const float contentWidth = strip->Size().x;
    const float viewportX = LocalX(*window);
    const float viewportWidth = window->Size().x;
    minScrollCoordX = (viewportX + viewportWidth / 2.0f) - (contentX + contentWidth / 2.0f) + contentX;
    maxScrollCoordX = (viewportX - viewportWidth / 2.0f) - (contentX - contentWidth / 2.0f) + contentX;

    // 3. Whatever pointer trigger the strip carried goes at once, so its handlers can never answer a
    //    press again; the new one's handlers are bound to this component, so a copy of the scene
    //    drives its own scroller.
    platform::SceneObject& stripObject = strip->Object();
    if (platform::UIPointerTrigger* old = stripObject.GetComponent<platform::UIPointerTrigger>())
        GetWorld().DestroyImmediate(*old);
    auto& trigger = stripObject.AddComponent<platform::UIPointerTrigger>();
    trigger.AddOnPointerUp(*this, &SelectionGroupScrollRect::StopScrolling);
    trigger.AddOnPointerDown(*this, &SelectionGroupScrollRect::StartScrolling);

    isInitialized = true;
}

void SelectionGroupScrollRect::StartScrolling() {
    const platform::UIRect* strip = content.Get();
    if (!strip)
        return;
    touchPivot = GetWorld().GetInput().PointerPosition();
    scrollPivotCoordX = LocalX(*strip);
    isScrolling = true;
}

void SelectionGroupScrollRect::StopScrolling() {
    isScrolling = false;
}

void SelectionGroupScrollRect::OnFrame() {
    if (!isScrolling)
        return;
    platform::UIRect* strip = content.Get();
    if (!strip)
        return;
    // Always measured from where the drag began, so after an overshoot the pointer has to come back by
    // the whole overshoot before the strip moves again.
    const glm::vec2 pointer = GetWorld().GetInput().PointerPosition();
    float x = scrollPivotCoordX + ParentDeltaX(pointer - touchPivot);
    // Lower border first: a strip narrower than the viewport has min above max, and min wins below it.
    if (x < minScrollCoordX) {
        x = minScrollCoordX;
    } else if (x > maxScrollCoordX) {
        x = maxScrollCoordX;
    }
    strip->GetTransform().SetLocalPosition({x, 0.0f, 0.0f});
}

float SelectionGroupScrollRect::ParentDeltaX(glm::vec2 screenDelta) const {
    // The pointer is in screen pixels and the strip moves in its parent's units. HUD world space is
    // screen pixels, so the parent's inverse pose carries the canvas scale (and any scale of the widgets
    // in between): on a canvas scaled by s, a pixel of pointer is 1/s units of strip.
    const platform::SceneObject* parent = content->Object().Parent();
    if (!parent)
        return screenDelta.x;
    const glm::vec4 local = parent->GetTransform().WorldToLocal() * glm::vec4(screenDelta, 0.0f, 0.0f);
    return local.x;
}

void SelectionGroupScrollRect::RemapRefs(const platform::RefRemap& remap) {
    remap.Remap(content);
    remap.Remap(viewport);
}

}  // namespace game
