/*
 * Turns the HUD's widget designs into a tree of scene objects carrying platform and game
 * components. Building takes two passes: BuildWidget creates each object before its children and
 * records by name what its components refer to, then the Link calls turn those names into
 * references once the tree is complete. That is why a widget may name one that comes later in the
 * design. Button handlers are found by name and look up their target instance at the moment of the
 * click. The loading screen goes through the same BuildWidget with a small design written in code,
 * and needs no link pass.
 */
#include "content/HudBuilder.h"

#include <functional>
#include <memory>

#include "content/HudElementBuilder.h"
#include "game/core/UIManager.h"
#include "game/hud/TutorialInfo.h"
#include "game/hud/UIButtonUpgrade.h"
#include "game/hud/UIControlButtons.h"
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
    // The handlers of the HUD classes come first; an empty function means the name is not one of
    // theirs and the search goes on below.
    if (auto hud = ResolveHudHandler(name))
        return hud;
    using game::UIManager;
    // The instance is read inside the returned function, not here. A button can therefore be bound
    // before the manager exists, follows a replaced instance, and does nothing when clicked while
    // there is none.
    auto ui = [](auto call) {
        return [call] {
            if (UIManager::Instance)
                call(*UIManager::Instance);
        };
    };
    using game::UIControlButtons;
    auto panel = [](auto call) {
        return [call] {
            if (UIControlButtons::Instance)
                call(*UIControlButtons::Instance);
        };
    };
    if (name == "UIControlButtons.SpawnBuyer")
        return panel([](UIControlButtons& p) { p.SpawnBuyer(); });
    if (name == "UIControlButtons.MergeStickmans")
        return panel([](UIControlButtons& p) { p.MergeStickmans(); });
    if (name == "UIControlButtons.SpawnCell")
        return panel([](UIControlButtons& p) { p.SpawnCell(); });
    if (name == "UIControlButtons.MergeCells")
        return panel([](UIControlButtons& p) { p.MergeCells(); });
    if (name == "UIControlButtons.SpawnBuyerBonus")
        return panel([](UIControlButtons& p) { p.SpawnBuyerBonus(); });
    if (name == "UIManager.AddCoins")
        return ui([](UIManager& m) { m.AddCoins(); });
    if (name == "UIManager.OnStartGameClick")
        return ui([](UIManager& m) { m.OnStartGameClick(); });
    // The argument is part of the bound name, so each name is compared with both spellings.
    // "UIManager.OnEndScreenBtnClick(false)" fails in the first round, matches in the second and
    // captures false for the later call.
    for (bool arg : {true, false}) {
        std::string suffix = arg ? "(true)" : "(false)";
        if (name == "UIManager.OnTestWinLoseClick" + suffix) {
            return ui([arg](UIManager& m) { m.OnTestWinLoseClick(arg); });
        }
        if (name == "UIManager.OnEndScreenBtnClick" + suffix) {
            return ui([arg](UIManager& m) { m.OnEndScreenBtnClick(arg); });
        }
    }
    // An empty function tests as false, which is how BuildWidget and IsKnownClickHandler tell that
    // the name has no handler here.
    return {};
}

SceneObject& BuildCanvas(World& world, SceneObject* parent, const std::string& name, glm::vec2 reference) {
    SceneObject& canvasObject = world.CreateObject(name, parent);
    // Widgets are set up after they are attached: their setters re-lay the tree they belong to.
    canvasObject.AddComponent<platform::UICanvas>().SetReferenceResolution(reference);
    return canvasObject;
}

// What a widget's game components still need once the whole tree exists: the widgets they name.
struct PendingLinks {
    // Filled as the objects are created. If two widgets share a name, the one built last is the
    // one found.
    std::map<std::string, SceneObject*> objects;
    // The design pointers lead into the widget lists being built from, so those lists must stay
    // alive and unchanged until Link has run.
    std::vector<std::pair<game::UIControlButtons*, const WidgetDesign*>> panels;
    std::vector<std::pair<game::UIButtonUpgrade*, const WidgetDesign*>> upgradeButtons;
    std::vector<std::pair<game::TutorialInfo*, const WidgetDesign*>> tutorials;

    SceneObject* Find(const std::string& name) const {
        auto it = objects.find(name);
        return it == objects.end() ? nullptr : it->second;
    }
    template <class T>
    T* FindComponent(const std::string& name) const {
        SceneObject* o = Find(name);
        // A name without a widget gives null just as a widget without the component does, and Link
        // stores that null as an empty reference.
        return o ? o->GetComponent<T>() : nullptr;
    }

    void Link() const {
        // Buttons are added in the order of the design's list. A name that resolves to nothing
        // still adds an entry, so the later buttons keep their positions.
        for (auto [panel, w] : panels) {
            for (const std::string& name : w->controlButtons.buttons)
                panel->_buttons.emplace_back(FindComponent<game::UIButtonUpgrade>(name));
            panel->_nextAttaction = platform::Ref<SceneObject>(Find(w->controlButtons.nextAttraction));
        }
        for (auto [button, w] : upgradeButtons) {
            button->_priceText =
                platform::Ref<platform::UIText>(FindComponent<platform::UIText>(w->upgradeButton.priceText));
            button->_buttonIcon =
                platform::Ref<platform::UIImage>(FindComponent<platform::UIImage>(w->upgradeButton.icon));
        }
        // These are references to whole objects, not to a component, so a widget of any make-up
        // can serve as an arrow.
        for (auto [tutorial, w] : tutorials) {
            tutorial->_arrowTutorAddMan = platform::Ref<SceneObject>(Find(w->tutorialInfo.addMan));
            tutorial->_arrowTutorMergeMan = platform::Ref<SceneObject>(Find(w->tutorialInfo.mergeMan));
            tutorial->_arrowTutorAddCell = platform::Ref<SceneObject>(Find(w->tutorialInfo.addCell));
            tutorial->_arrowTutorMergeCell = platform::Ref<SceneObject>(Find(w->tutorialInfo.mergeCell));
        }
    }
};

// Builds one widget and then, by recursion, everything below it. Nothing here may look up another
// widget by name, because widgets later in the design do not exist yet; such names go into the two
// link records instead.
void BuildWidget(World& world, SceneObject& parent, const WidgetDesign& w, const HudDesign& hud,
                 std::map<std::string, platform::Ref<game::UIElement>>& elements, PendingLinks& links,
                 HudLinks& hudLinks) {
    SceneObject& o = world.CreateObject(w.name, &parent);
    // Both records get the object, since each resolves names from its own map when it links.
    links.objects[w.name] = &o;
    hudLinks.objects[w.name] = &o;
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
        button.SetHotkey(w.key);
        // A handler that acts on a single instance can be bound at once. One that belongs to a
        // component at or above the button is queued, as the search runs at link time. A name of
        // neither sort leaves the button without a handler.
        if (auto handler = ResolveClickHandler(w.onClick))
            button.AddOnClick(std::move(handler));
        else if (IsBoundHudHandler(w.onClick))
            BindHudHandler(button, w.onClick, hudLinks);
        // Nested under the button on purpose: the upgrade component keeps a reference to the
        // button made just above, so a widget without a button gets no upgrade component.
        if (w.hasUpgradeButton) {
            auto upgrade = std::make_unique<game::UIButtonUpgrade>();
            upgrade->_buttonType = w.upgradeButton.buttonType;
            upgrade->_useMaxLevel = w.upgradeButton.useMaxLevel;
            upgrade->_maxLevel = w.upgradeButton.maxLevel;
            upgrade->_spriteIconList = w.upgradeButton.icons;
            upgrade->_button = platform::Ref<platform::UIButton>(&button);
            // AddComponent takes ownership and returns the base type. The cast recovers the
            // concrete class, whose address the link pass needs to fill in the price text and
            // icon.
            auto& added = static_cast<game::UIButtonUpgrade&>(o.AddComponent(std::move(upgrade)));
            links.upgradeButtons.emplace_back(&added, &w);
        }
    }
    // Two element names are handled here; the others are left to AddHudElement below, which has no
    // branch for these two.
    if (w.element == "UIElement") {
        auto& element = static_cast<game::UIElement&>(o.AddComponent(std::make_unique<game::UIElement>()));
        elements[w.name] = platform::Ref<game::UIElement>(&element);
    } else if (w.element == "UIControlButtons") {
        auto panel = std::make_unique<game::UIControlButtons>();
        panel->_isTestPriceZero = w.controlButtons.isTestPriceZero;
        auto& added = static_cast<game::UIControlButtons&>(o.AddComponent(std::move(panel)));
        elements[w.name] = platform::Ref<game::UIElement>(&added);
        links.panels.emplace_back(&added, &w);
    }
    if (w.hasTutorialInfo) {
        auto tutorial = std::make_unique<game::TutorialInfo>();
        tutorial->_bobHeight = w.tutorialInfo.bobHeight;
        tutorial->_bobPeriod = w.tutorialInfo.bobPeriod;
        links.tutorials.emplace_back(static_cast<game::TutorialInfo*>(&o.AddComponent(std::move(tutorial))),
                                     &w);
    }
    AddHudElement(o, w, hud, elements, hudLinks);
    // Children come last, so a parent's own components are in place before any child is created.
    for (const WidgetDesign& child : w.children) BuildWidget(world, o, child, hud, elements, links, hudLinks);
}
}  // namespace

bool IsKnownClickHandler(const std::string& name) {
    // Used as a test only: the resolved function is dropped without being called. Handlers that
    // need a component above the button are not resolvable by name alone, hence the second check.
    return static_cast<bool>(ResolveClickHandler(name)) || IsBoundHudHandler(name);
}

void BuildHud(World& world, SceneObject& parent, const HudDesign& hud,
              std::map<std::string, platform::Ref<game::UIElement>>& elements) {
    SceneObject& canvas = BuildCanvas(world, &parent, "HUD", hud.referenceSize);
    PendingLinks links;
    HudLinks hudLinks;
    for (const WidgetDesign& w : hud.widgets) BuildWidget(world, canvas, w, hud, elements, links, hudLinks);
    // Both link passes must wait for the whole loop. Linking after each top-level widget would
    // leave references to later ones empty.
    hudLinks.Link();
    links.Link();
}

void BuildLoadingScreen(World& world, const HudDesign& hud) {
    SceneObject& canvas = BuildCanvas(world, nullptr, "LoadingScreen", hud.referenceSize);
    // The design is assembled in code and lives only for this call, which is enough because
    // nothing keeps a pointer to it for later linking.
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
    // The list copies both designs, so title and hint must be fully set before this line; later
    // changes to them would not reach the tree.
    background.children = {title, hint};
    std::map<std::string, platform::Ref<game::UIElement>> unused;
    PendingLinks links;
    HudLinks hudLinks;
    BuildWidget(world, canvas, background, hud, unused, links, hudLinks);
    // The lookup works without a link pass because BuildWidget has already entered each object
    // under its name.
    if (SceneObject* logo = hudLinks.Find("LoadingTitle"))
        AddLoadingLogo(*logo, hud);
}

}  // namespace content
