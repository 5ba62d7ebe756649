#pragma once
// Lets the player drag a horizontal strip of HUD items left and right inside a fixed window, one-to-one
// with the pointer (no inertia, no snapping), held between the two positions where its edges meet the
// window's edges.
//
// Scene contract: `content` and `viewport` hang under the same parent, so their local positions (their
// pivots in the parent's units) compare directly; both have their pivot at their centre, which the edge
// readings of the borders assume; and the strip belongs at local y 0 of that parent, as a drag puts it
// there. Which object calls Initialize, and what the strip holds, is up to the scene.
#include <glm/vec2.hpp>

#include "platform/core/Component.h"

namespace platform {
class UIRect;
}

namespace game {

class SelectionGroupScrollRect : public platform::Component {
    PARKLOOP_COMPONENT(SelectionGroupScrollRect)
public:
    // Designer values.
    /// The strip that moves.
    platform::Ref<platform::UIRect> content;
    /// The window through which the strip is seen.
    platform::Ref<platform::UIRect> viewport;

    /// One-time set-up: squares the strip's horizontal offsets, computes the borders and attaches the
    /// strip's pointer-down and pointer-up handlers. A second call does nothing; so does a call while
    /// content or viewport is missing (set-up then waits for a call that has both).
    void Initialize();
    /// Begins a drag at the current pointer position.
    void StartScrolling();
    /// Ends a drag.
    void StopScrolling();

    bool IsScrolling() const { return isScrolling; }
    bool IsInitialized() const { return isInitialized; }
    /// The allowed range of the strip's local x, fixed at set-up. Narrower than the viewport, the strip
    /// has its lower border above its upper one. [Units: units of the strip's parent]
    float MinScrollCoordX() const { return minScrollCoordX; }
    float MaxScrollCoordX() const { return maxScrollCoordX; }

    void RemapRefs(const platform::RefRemap& remap) override;

protected:
    void OnFrame() override;

private:
    /// A pointer move on the screen as a move in the strip's parent. [Units: screen pixels in,
    /// units of the strip's parent out]
    float ParentDeltaX(glm::vec2 screenDelta) const;

    /// Pointer position when the drag began. [Units: screen pixels]
    glm::vec2 touchPivot{0.0f};
    /// The strip's local x when the drag began. [Units: units of the strip's parent]
    float scrollPivotCoordX = 0.0f;
    /// Strip's local x at which the right edges of strip and viewport line up. [Units: as above]
    float minScrollCoordX = 0.0f;
    /// Strip's local x at which the left edges line up. [Units: as above]
    float maxScrollCoordX = 0.0f;
    bool isScrolling = false;
    bool isInitialized = false;
};

}  // namespace game
