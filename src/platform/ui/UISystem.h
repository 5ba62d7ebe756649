#pragma once
// The HUD's input dispatch and screen: each frame's input phase hit-tests this frame's pointer presses
// and releases against the active widgets, topmost first (draw order: canvases by sort order, then the
// hierarchy, later siblings on top), and delivers presses, releases, clicks and slider drags.
// Tests and scripted input click through the same hit test a player uses.
#include <bitset>
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/core/FrameSystem.h"
#include "platform/core/Handle.h"
#include "platform/core/Input.h"
#include "platform/ui/UIDrawItem.h"

namespace platform {

class Input;
class UIButton;
class UICanvas;
class UIPointerTrigger;
class UIRect;
class UISlider;
class SceneObject;
class World;

class UISystem : public FrameSystem {
public:
    static constexpr FrameSlot Slot = FrameSlot::Input;

    explicit UISystem(World& world) : _world(&world) {}

    /// The input phase: brings the layout up to date, then delivers this frame's pointer events in the
    /// order they happened, then follows a slider that is being dragged, then clicks the buttons whose
    /// hotkeys went down.
    void Advance(World& world) override;

    /// Size of the screen the HUD covers (the window's drawable area, letterbox excluded).
    /// [Units: screen pixels] [Limit: >= 1 each]
    glm::vec2 ScreenSize() const { return _screenSize; }
    /// Every canvas rescales; every widget keeps its anchored position.
    void SetScreenSize(glm::vec2 pixels);
    /// [Units: screen pixels]
    glm::vec2 PointerPosition() const;

    /// The topmost active widget that takes the pointer at `screenPoint`, or nullptr.
    UIRect* HitTest(glm::vec2 screenPoint);
    /// The active widgets back to front, as the painter draws them (layout brought up to date first).
    void CollectDrawList(std::vector<UIDrawItem>& out);
    /// Canvases caught up with the screen, and a changed layout rebuilt.
    void UpdateLayout();
    /// An enabled button may have this hotkey (UIButton notes its key as it is enabled or given one). The
    /// keys are never forgotten: a frame whose keys are none of them has no button to click, and skips
    /// the search for one.
    void NoteHotkey(Key key) { _hotkeys.set(static_cast<std::size_t>(key)); }
    void MarkLayoutDirty() {
        if (!_rebuilding)
            _layoutDirty = true;
    }

    // Scripted input and tests. Call between frames: the press and release go into the world's Input
    // and are delivered in the next frame's input phase, through the hit test.
    void ClickAt(glm::vec2 screenPoint);
    /// Clicks the centre of the widget; false (and nothing pushed) when it is not active.
    bool Click(const UIRect& widget);
    /// The first active widget of that object name, in draw order; nullptr when there is none.
    UIRect* FindWidget(std::string_view name);
    /// Clicks the centre of FindWidget(name); false when there is no such active widget.
    bool ClickNamed(std::string_view name);
    /// Clicks `button` without the hit test, for scripted input to controls kept off the screen (a hidden
    /// debug overlay): runs its click handlers at once when it is interactable and enabled, shown or not;
    /// false when it is not.
    bool ClickUnseen(UIButton& button);

    // Called by UICanvas and UILayout; not for game code.
    void AddCanvas(UICanvas& canvas);
    void RemoveCanvas(UICanvas& canvas);
    bool BeginLayoutRebuild() {
        const bool was = _rebuilding;
        _rebuilding = true;
        return was;
    }
    void EndLayoutRebuild(bool wasRebuilding) { _rebuilding = wasRebuilding; }

private:
    /// The enabled canvases, back to front.
    std::vector<UICanvas*> OrderedCanvases();
    /// `parentRect` is the local rectangle that object's widget hangs in (see UIRect::ParentRect).
    void Collect(SceneObject& object, const Rect2D& parentRect, Rect2D clip, float alpha,
                 std::vector<UIDrawItem>& out);
    void PointerDown(glm::vec2 point);
    void PointerUp(glm::vec2 point);
    /// Each button whose hotkey went down this frame clicks, when a touch at its centre would reach it.
    void DeliverHotkeys(const Input& input);

    World* _world;
    glm::vec2 _screenSize{1080.0f, 1920.0f};
    std::vector<Ref<UICanvas>> _canvases;
    std::uint64_t _nextCanvasOrder = 1;
    bool _layoutDirty = true;
    bool _rebuilding = false;

    // The press in progress: what it went down on, so the release can be matched.
    Ref<UIButton> _pressedButton;
    Ref<UIPointerTrigger> _pressedTrigger;
    Ref<UISlider> _draggedSlider;
    std::vector<UIDrawItem> _scratch;
    /// Every key NoteHotkey was given.
    std::bitset<static_cast<std::size_t>(Key::Count)> _hotkeys;
};

}  // namespace platform
