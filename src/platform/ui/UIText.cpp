/*
 * Setters of a text label that mark the HUD layout dirty when they may change its size, and a size
 * query answered by the world's text metrics.
 */
#include "platform/ui/UIText.h"

#include "platform/core/World.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/UITextMetrics.h"

namespace platform {

void UIText::SetText(std::string text) {
    if (text == _text)
        return;
    _text = std::move(text);
    MarkLayoutDirty();
}

void UIText::SetFontSize(float size) {
    // Written as a negation so that NaN is refused along with zero and negative sizes.
    if (!(size > 0.0f) || size == _fontSize)
        return;
    _fontSize = size;
    MarkLayoutDirty();
}

void UIText::SetFit(bool width, bool height) {
    _fitWidth = width;
    _fitHeight = height;
    MarkLayoutDirty();
}

glm::vec2 UIText::PreferredSize() const {
    return GetWorld().GetSystem<UITextMetrics>().Measure(_text, _fontSize);
}

void UIText::MarkLayoutDirty() const {
    if (UISystem* ui = GetWorld().FindSystem<UISystem>())
        ui->MarkLayoutDirty();
}

}  // namespace platform
