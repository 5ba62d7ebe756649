#pragma once
// A world with one HUD canvas and helpers to hang widgets in it, for the UI tests.
#include <string>

#include <glm/vec2.hpp>

#include "platform/core/World.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICanvas.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UISystem.h"

namespace platform::uitest {

struct Layout {
    glm::vec2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f}, position{0.0f}, sizeDelta{100.0f};
};

/// A widget of `size` with its top-left corner at `topLeft` in the canvas (anchors and pivot top left).
inline Layout At(glm::vec2 topLeft, glm::vec2 size) {
    return {glm::vec2(0.0f), glm::vec2(0.0f), glm::vec2(0.0f), topLeft, size};
}

struct UIScene {
    World world;
    UISystem& ui;
    SceneObject& canvasObject;
    UICanvas& canvas;

    explicit UIScene(glm::vec2 screen = {1080.0f, 1920.0f})
        : ui(world.GetSystem<UISystem>()),
          canvasObject(world.CreateObject("Canvas")),
          canvas(canvasObject.AddComponent<UICanvas>()) {
        ui.SetScreenSize(screen);
    }

    UIRect& Widget(const std::string& name, const Layout& l, SceneObject* parent = nullptr) {
        SceneObject& o = world.CreateObject(name, parent ? parent : &canvasObject);
        UIRect& r = o.AddComponent<UIRect>();
        r.Set(l.anchorMin, l.anchorMax, l.pivot, l.position, l.sizeDelta);
        return r;
    }
    /// A button with an image, as a designer builds one.
    UIButton& Button(const std::string& name, const Layout& l, SceneObject* parent = nullptr) {
        UIRect& r = Widget(name, l, parent);
        r.Object().AddComponent<UIImage>();
        return r.Object().AddComponent<UIButton>();
    }

    void Frame() { world.Step(1.0 / 60.0); }
};

}  // namespace platform::uitest
