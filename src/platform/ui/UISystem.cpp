#include "platform/ui/UISystem.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICanvas.h"
#include "platform/ui/UICanvasGroup.h"
#include "platform/ui/UIGraphic.h"
#include "platform/ui/UILayout.h"
#include "platform/ui/UIPointerTrigger.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UISlider.h"

namespace platform {

namespace {
// Controls take the pointer on their own; graphics only when they are raycast targets.
bool TakesPointer(const SceneObject& object) {
    for (const auto& c : object.Components()) {
        if (!c->Enabled() || !c->IsAlive())
            continue;
        if (const auto* g = dynamic_cast<const UIGraphic*>(c.get())) {
            if (g->RaycastTarget())
                return true;
        } else if (dynamic_cast<const UIButton*>(c.get()) || dynamic_cast<const UISlider*>(c.get()) ||
                   dynamic_cast<const UIPointerTrigger*>(c.get())) {
            return true;
        }
    }
    return false;
}

// The nearest handler of kind T at or above the widget that was hit, within its canvas.
template <class T>
T* Nearest(const UIRect& hit) {
    for (const SceneObject* o = &hit.Object(); o; o = o->Parent()) {
        if (T* handler = o->GetComponent<T>(); handler && handler->IsActiveAndEnabled())
            return handler;
        if (o->GetComponent<UICanvas>())
            break;
    }
    return nullptr;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// The input phase.
// ---------------------------------------------------------------------------------------------
void UISystem::Advance(World& world) {
    Input& input = world.GetInput();
    // A copy: a handler may push more input, which belongs to the next frame.
    const std::vector<PointerEvent> events = input.PointerEvents();
    UpdateLayout();
    for (const PointerEvent& e : events) {
        if (e.phase == PointerPhase::Down) {
            PointerDown(e.position);
        } else {
            PointerUp(e.position);
        }
    }
    if (UISlider* slider = _draggedSlider.Get();
        slider && input.PointerHeld() && slider->IsActiveAndEnabled() && slider->Interactable())
        slider->DragTo(input.PointerPosition());
    DeliverHotkeys(input);
}

void UISystem::DeliverHotkeys(const Input& input) {
    if (!input.AnyKeyDown())
        return;
    // No enabled button has any of this frame's keys (a debug key, say): nothing to search the HUD for.
    bool keyed = false;
    for (std::size_t k = 0; k < _hotkeys.size() && !keyed; ++k)
        keyed = _hotkeys.test(k) && input.GetKeyDown(static_cast<Key>(k));
    if (!keyed)
        return;
    // Which buttons are reached is settled before any of them clicks, since a click may change the HUD.
    std::vector<Ref<UIButton>> reached;
    CollectDrawList(_scratch);
    const std::vector<UIDrawItem> items = _scratch;
    for (const UIDrawItem& item : items) {
        UIButton* button = item.rect->Object().GetComponent<UIButton>();
        if (!button || !button->IsActiveAndEnabled() || !button->Hotkey() ||
            !input.GetKeyDown(*button->Hotkey()))
            continue;
        UIRect* hit = HitTest(item.screenRect.Center());
        if (hit && Nearest<UIButton>(*hit) == button)
            reached.emplace_back(button);
    }
    for (const Ref<UIButton>& ref : reached) {
        if (UIButton* button = ref.Get())
            button->Click();
    }
}

void UISystem::PointerDown(glm::vec2 point) {
    if (_pressedButton || _pressedTrigger || _draggedSlider)
        PointerUp(point);  // the release of the last press never came: end it here, never as a click
    UIRect* hit = HitTest(point);
    if (!hit)
        return;
    Ref<UIRect> hitRef(hit);
    if (UIButton* button = Nearest<UIButton>(*hit)) {
        _pressedButton = button;
        button->Press();
    }
    if (UISlider* slider = Nearest<UISlider>(*hit); slider && slider->Interactable()) {
        _draggedSlider = slider;
        slider->DragTo(point);  // value-changed handlers run here and may change the scene
    }
    if (UIRect* still = hitRef.Get()) {
        if (UIPointerTrigger* trigger = Nearest<UIPointerTrigger>(*still)) {
            _pressedTrigger = trigger;
            trigger->PointerDown();
        }
    }
}

void UISystem::PointerUp(glm::vec2 point) {
    Ref<UIButton> pressed = _pressedButton;
    Ref<UIPointerTrigger> trigger = _pressedTrigger;
    Ref<UISlider> slider = _draggedSlider;
    _pressedButton.Reset();
    _pressedTrigger.Reset();
    _draggedSlider.Reset();

    if (UISlider* s = slider.Get(); s && s->IsActiveAndEnabled() && s->Interactable())
        s->DragTo(point);
    // Hiding the button or making it non-interactable during the press cancelled the press.
    bool stillPressed = false;
    if (UIButton* b = pressed.Get()) {
        stillPressed = b->IsPressed();
        b->Release();
    }
    // What lies under the release is decided before any handler can change the scene.
    UIRect* hit = HitTest(point);
    Ref<UIButton> over(hit ? Nearest<UIButton>(*hit) : nullptr);

    if (UIPointerTrigger* t = trigger.Get())
        t->PointerUp(t->IsActiveAndEnabled());
    if (UIButton* b = pressed.Get(); b && stillPressed && over == b)
        b->Click();
}

// ---------------------------------------------------------------------------------------------
// Screen, layout and draw order.
// ---------------------------------------------------------------------------------------------
glm::vec2 UISystem::PointerPosition() const {
    return _world->GetInput().PointerPosition();
}

void UISystem::SetScreenSize(glm::vec2 pixels) {
    pixels = glm::max(pixels, glm::vec2(1.0f));
    if (pixels == _screenSize)
        return;
    _screenSize = pixels;
    for (UICanvas* canvas : OrderedCanvases()) canvas->Sync();
    MarkLayoutDirty();
}

void UISystem::AddCanvas(UICanvas& canvas) {
    for (const Ref<UICanvas>& c : _canvases) {
        if (c == &canvas)
            return;
    }
    canvas._enableOrder = _nextCanvasOrder++;
    _canvases.emplace_back(&canvas);
    MarkLayoutDirty();
}

void UISystem::RemoveCanvas(UICanvas& canvas) {
    std::erase_if(_canvases, [&](const Ref<UICanvas>& c) { return c.IsEmpty() || c == &canvas; });
}

std::vector<UICanvas*> UISystem::OrderedCanvases() {
    std::erase_if(_canvases, [](const Ref<UICanvas>& c) { return c.IsEmpty(); });
    std::vector<UICanvas*> out;
    for (const Ref<UICanvas>& c : _canvases) {
        if (c->IsActiveAndEnabled())
            out.push_back(c.Get());
    }
    std::stable_sort(out.begin(), out.end(), [](const UICanvas* a, const UICanvas* b) {
        return a->SortOrder() != b->SortOrder() ? a->SortOrder() < b->SortOrder()
                                                : a->_enableOrder < b->_enableOrder;
    });
    return out;
}

void UISystem::UpdateLayout() {
    const std::vector<UICanvas*> canvases = OrderedCanvases();
    for (UICanvas* canvas : canvases) canvas->Sync();
    if (!_layoutDirty)
        return;
    _layoutDirty = false;
    for (UICanvas* canvas : canvases) UILayout::RebuildSubtree(canvas->Object());
}

void UISystem::Collect(SceneObject& object, const Rect2D& parentRect, Rect2D clip, float alpha,
                       std::vector<UIDrawItem>& out) {
    if (!object.ActiveInHierarchy())
        return;
    if (const UICanvasGroup* group = object.GetComponent<UICanvasGroup>(); group && group->Enabled())
        alpha *= group->Alpha();
    Rect2D childClip = clip;
    // Children of a plain object hang in an empty rectangle at its origin, as UIRect::ParentRect says.
    Rect2D childParentRect;
    if (UIRect* rect = object.GetComponent<UIRect>()) {
        // Parents are visited first, so placing this one is all that ScreenRect would do; the parent's
        // rectangle is passed down rather than derived again for every widget.
        const Rect2D local = rect->LocalRectIn(parentRect);
        childParentRect = local;
        if (rect->Enabled()) {
            rect->EnsurePlaced();
            UIDrawItem item{rect, rect->ScreenRectOf(local), clip, TakesPointer(object), alpha};
            if (rect->ClipsChildren())
                childClip = clip.Intersect(item.screenRect);
            out.push_back(item);
        }
    }
    for (SceneObject* child : object.Children()) {
        if (!child->GetComponent<UICanvas>())  // a canvas further down is drawn as a canvas of its own
            Collect(*child, childParentRect, childClip, alpha, out);
    }
}

void UISystem::CollectDrawList(std::vector<UIDrawItem>& out) {
    UpdateLayout();
    out.clear();
    const Rect2D screen{glm::vec2(0.0f), _screenSize};
    for (UICanvas* canvas : OrderedCanvases()) {
        for (SceneObject* child : canvas->Object().Children()) {
            if (!child->GetComponent<UICanvas>())
                Collect(*child, canvas->LocalRect(), screen, 1.0f, out);
        }
    }
}

UIRect* UISystem::HitTest(glm::vec2 screenPoint) {
    CollectDrawList(_scratch);
    for (auto it = _scratch.rbegin(); it != _scratch.rend(); ++it) {
        if (it->raycastTarget && it->clip.Contains(screenPoint) && it->screenRect.Contains(screenPoint))
            return it->rect;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Scripted input and tests.
// ---------------------------------------------------------------------------------------------
void UISystem::ClickAt(glm::vec2 screenPoint) {
    Input& input = _world->GetInput();
    input.PushPointer({PointerPhase::Down, screenPoint});
    input.PushPointer({PointerPhase::Up, screenPoint});
}

bool UISystem::Click(const UIRect& widget) {
    if (!widget.IsActiveAndEnabled())
        return false;
    UpdateLayout();
    ClickAt(widget.ScreenCenter());
    return true;
}

UIRect* UISystem::FindWidget(std::string_view name) {
    CollectDrawList(_scratch);
    for (const UIDrawItem& item : _scratch) {
        if (item.rect->Object().Name() == name)
            return item.rect;
    }
    return nullptr;
}

bool UISystem::ClickUnseen(UIButton& button) {
    if (!button.Interactable() || !button.Enabled() || !button.IsAlive())
        return false;
    // Click() wants the button on the screen; this one is kept off it on purpose.
    ++button._clicks;
    button._onClick.Invoke();
    return true;
}

bool UISystem::ClickNamed(std::string_view name) {
    UIRect* widget = FindWidget(name);
    return widget && Click(*widget);
}

}  // namespace platform
