/*
 * Turns the screen size and the scale settings into one scale factor and a canvas size in canvas
 * units. The setters store their value and call Sync, as does enabling once the canvas is
 * registered with the UISystem. Sync returns early when nothing changed; otherwise it resizes,
 * resets the transform and marks the layout dirty.
 */
#include "platform/ui/UICanvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UISystem.h"

namespace platform {

float UICanvas::ComputeScale(glm::vec2 screen, glm::vec2 reference, UIScaleMode mode, float match,
                             float constantScale) {
    // A minimised window reports 0x0: keep a usable scale rather than dividing by zero.
    screen = glm::max(screen, glm::vec2(1.0f));
    reference = glm::max(reference, glm::vec2(1.0f));
    switch (mode) {
        case UIScaleMode::Expand:
            // The smaller ratio fits both sides: a 1080x1920 reference on a 1080x2400 screen gives
            // min(1, 1.25) = 1.
            return std::min(screen.x / reference.x, screen.y / reference.y);
        case UIScaleMode::MatchWidthOrHeight: {
            // Blend in log space, so that halving the width and doubling the height cancel out.
            const float m = std::clamp(match, 0.0f, 1.0f);
            const float lw = std::log2(screen.x / reference.x);
            const float lh = std::log2(screen.y / reference.y);
            // Twice the width and half the height give logs of 1 and -1; a match of 0.5 blends
            // them to 0, a scale of 1.
            return std::exp2(lw + (lh - lw) * m);
        }
        case UIScaleMode::ConstantPixelSize:
            return constantScale > 0.0f ? constantScale : 1.0f;
    }
    return 1.0f;
}

void UICanvas::Sync() {
    if (!IsAttached())
        return;  // set up before it is added: it syncs when enabled
    const glm::vec2 screen = GetWorld().GetSystem<UISystem>().ScreenSize();
    const float scale = ComputeScale(screen, _reference, _mode, _match, _constantScale);
    const glm::vec2 size = screen / scale;
    if (_synced && size == _size && scale == _scale)
        return;
    UIRect::EditKeepingAnchors(Object(), [&] {
        _size = size;
        _scale = scale;
    });
    _synced = true;
    Transform& t = GetTransform();
    t.SetLocalPosition(glm::vec3(0.0f));
    t.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    t.SetLocalScale({scale, scale, 1.0f});
    GetWorld().GetSystem<UISystem>().MarkLayoutDirty();
}

void UICanvas::SetReferenceResolution(glm::vec2 reference) {
    _reference = glm::max(reference, glm::vec2(1.0f));
    Sync();
}

void UICanvas::SetScaleMode(UIScaleMode mode) {
    _mode = mode;
    Sync();
}

void UICanvas::SetMatch(float match) {
    _match = std::clamp(match, 0.0f, 1.0f);
    Sync();
}

void UICanvas::SetConstantScale(float scale) {
    // Zero, negative and NaN scales become 1, so Sync divides by a positive number.
    _constantScale = scale > 0.0f ? scale : 1.0f;
    Sync();
}

void UICanvas::OnEnable() {
    GetWorld().GetSystem<UISystem>().AddCanvas(*this);
    Sync();
}

void UICanvas::OnDisable() {
    // The system is looked up with a null test, so disabling works when the world has none.
    if (UISystem* ui = GetWorld().FindSystem<UISystem>())
        ui->RemoveCanvas(*this);
}

}  // namespace platform
