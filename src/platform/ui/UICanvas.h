#pragma once
// The root of a screen-space HUD: maps a layout written for a reference resolution (portrait 1080x1920
// by default) onto the real screen with one scale factor, and orders whole HUDs by a sort order.
// Put it on a root object; widgets hang below it.
#include <cstdint>

#include <glm/vec2.hpp>

#include "platform/core/Component.h"
#include "platform/ui/Rect2D.h"

namespace platform {

enum class UIScaleMode {
    Expand,              // the largest scale at which the whole reference layout fits on the screen
    MatchWidthOrHeight,  // blend between fitting the width (match 0) and the height (match 1)
    ConstantPixelSize,   // a fixed scale, whatever the screen
};

class UICanvas : public Component {
    PARKLOOP_COMPONENT(UICanvas)
public:
    /// Size the layout is written for. [Units: reference pixels] [Limit: > 0]
    glm::vec2 ReferenceResolution() const { return _reference; }
    void SetReferenceResolution(glm::vec2 reference);
    UIScaleMode ScaleMode() const { return _mode; }
    void SetScaleMode(UIScaleMode mode);
    /// For MatchWidthOrHeight: 0 fits the width, 1 the height. [Limit: 0..1]
    float Match() const { return _match; }
    void SetMatch(float match);
    /// For ConstantPixelSize. [Units: screen pixels per canvas unit] [Limit: > 0]
    float ConstantScale() const { return _constantScale; }
    void SetConstantScale(float scale);
    /// Canvases with a higher sort order are drawn above (and hit before) lower ones; equal orders
    /// keep the order in which they were enabled.
    int SortOrder() const { return _sortOrder; }
    void SetSortOrder(int order) { _sortOrder = order; }

    /// Screen pixels per canvas unit, as applied. [Limit: > 0]
    float ScaleFactor() const { return _scale; }
    /// The canvas rectangle's size, as applied. [Units: canvas units]
    glm::vec2 Size() const { return _size; }
    /// The canvas rectangle in its own units: origin top left.
    Rect2D LocalRect() const { return {glm::vec2(0.0f), _size}; }

    /// Brings size and scale up to the current screen size and settings; every widget keeps its
    /// anchored position. Cheap when nothing changed.
    void Sync();

    /// The scale factor these settings give on a screen. [Units: screen pixels per canvas unit]
    static float ComputeScale(glm::vec2 screen, glm::vec2 reference, UIScaleMode mode, float match,
                              float constantScale);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class UISystem;

    glm::vec2 _reference{1080.0f, 1920.0f};
    UIScaleMode _mode = UIScaleMode::Expand;
    float _match = 0.0f;
    float _constantScale = 1.0f;
    int _sortOrder = 0;

    glm::vec2 _size{0.0f};
    float _scale = 1.0f;
    bool _synced = false;
    std::uint64_t _enableOrder = 0;  // set by the UISystem
};

}  // namespace platform
