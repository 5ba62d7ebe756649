#include "content/HudBuilder.h"

#include <functional>
#include <memory>

#include "content/HudElementBuilder.h"
#include "game/core/UIManager.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICanvas.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UIText.h"

namespace content {

namespace {
using platform::SceneObject;
using platform::World;

// Button handlers a designer may bind by name. Handlers are public operations of a scene role with no
// argument or one bool argument; they act on the role's current instance at the moment of the click.
std::function<void()> ResolveClickHandler(const std::string& name) {
    if (auto hud = ResolveHudHandler(name))
        return hud;
    using game::UIManager;
    auto ui = [](auto call) {
        return [call] {
            if (UIManager::Instance)
                call(*UIManager::Instance);
        };
    };
    if (name == "UIManager.AddCoins")
        return ui([](UIManager& m) { m.AddCoins(); });
    if (name == "UIManager.OnStartGameClick")
        return ui([](UIManager& m) { m.OnStartGameClick(); });
    for (bool arg : {true, false}) {
        std::string suffix = arg ? "(true)" : "(false)";
        if (name == "UIManager.OnTestWinLoseClick" + suffix) {
            return ui([arg](UIManager& m) { m.OnTestWinLoseClick(arg); });
        }
        if (name == "UIManager.OnEndScreenBtnClick" + suffix) {
            return ui([arg](UIManager& m) { m.OnEndScreenBtnClick(arg); });
        }
    }
    return {};
}

SceneObject& BuildCanvas(World& world, SceneObject* parent, const std::string& name, glm::vec2 reference) {
    SceneObject& canvasObject = world.CreateObject(name, parent);
    // Widgets are set up after they are attached: their setters re-lay the tree they belong to.
    canvasObject.AddComponent<platform::UICanvas>().SetReferenceResolution(reference);
    return canvasObject;
}

void BuildWidget(World& world, SceneObject& parent, const WidgetDesign& w, const HudDesign& hud,
                 std::map<std::string, platform::Ref<game::UIElement>>& elements, HudLinks& links) {
    SceneObject& o = world.CreateObject(w.name, &parent);
    links.objects[w.name] = &o;
    o.SetActive(w.active);
    o.AddComponent<platform::UIRect>().Set(w.anchorMin, w.anchorMax, w.pivot, w.position, w.size);
    if (w.hasImage) {
        auto& image = o.AddComponent<platform::UIImage>();
        image.SetColor(w.imageColor);
        image.SetSprite(w.sprite);
    }
    if (w.hasText) {
        auto& text = o.AddComponent<platform::UIText>();
        text.SetText(w.text);
        text.SetFontSize(w.fontSize);
        text.SetColor(w.textColor);
    }
    if (w.hasButton) {
        auto& button = o.AddComponent<platform::UIButton>();
        button.SetInteractable(w.interactable);
        if (auto handler = ResolveClickHandler(w.onClick))
            button.AddOnClick(std::move(handler));
        else if (IsBoundHudHandler(w.onClick))
            BindHudHandler(button, w.onClick, links);
    }
    if (w.element == "UIElement") {
        auto& element = static_cast<game::UIElement&>(o.AddComponent(std::make_unique<game::UIElement>()));
        elements[w.name] = platform::Ref<game::UIElement>(&element);
    }
    AddHudElement(o, w, hud, elements, links);
    for (const WidgetDesign& child : w.children) BuildWidget(world, o, child, hud, elements, links);
}
}  // namespace

bool IsKnownClickHandler(const std::string& name) {
    return static_cast<bool>(ResolveClickHandler(name)) || IsBoundHudHandler(name);
}

void BuildHud(World& world, SceneObject& parent, const HudDesign& hud,
              std::map<std::string, platform::Ref<game::UIElement>>& elements) {
    SceneObject& canvas = BuildCanvas(world, &parent, "HUD", hud.referenceSize);
    HudLinks links;
    for (const WidgetDesign& w : hud.widgets) BuildWidget(world, canvas, w, hud, elements, links);
    links.Link();
}

void BuildLoadingScreen(World& world, const HudDesign& hud) {
    SceneObject& canvas = BuildCanvas(world, nullptr, "LoadingScreen", hud.referenceSize);
    WidgetDesign background;
    background.name = "LoadingBackground";
    background.anchorMin = {0, 0};
    background.anchorMax = {1, 1};
    background.size = {0, 0};
    background.hasImage = true;
    background.imageColor = {0.36f, 0.73f, 0.96f, 1.0f};
    WidgetDesign title;
    title.name = "LoadingTitle";
    title.anchorMin = title.anchorMax = {0.5f, 0.42f};
    title.size = {900, 220};
    title.hasText = true;
    title.text = "Parkloop";
    title.fontSize = 150;
    WidgetDesign hint;
    hint.name = "LoadingHint";
    hint.anchorMin = hint.anchorMax = {0.5f, 0.55f};
    hint.size = {900, 100};
    hint.hasText = true;
    hint.text = "Opening the gates...";
    hint.fontSize = 56;
    background.children = {title, hint};
    std::map<std::string, platform::Ref<game::UIElement>> unused;
    HudLinks links;
    BuildWidget(world, canvas, background, hud, unused, links);
    if (SceneObject* logo = links.Find("LoadingTitle"))
        AddLoadingLogo(*logo, hud);
}

}  // namespace content
