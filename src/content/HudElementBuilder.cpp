/*
 * Adds the HUD's game classes to their widgets and connects them to the other widgets they refer
 * to. AddHudElement picks the class by the widget's element name, sets plain values at once and
 * queues a closure in HudLinks for each set of references. HudLinks::Link runs those closures
 * after the tree is built, when names can be looked up. Click handlers come in two sorts: those
 * acting on a class's single instance are returned as functions straight away, while those acting
 * on a component near the button are queued like the references.
 */
#include "content/HudElementBuilder.h"

#include <memory>

#include "game/hud/MoneySpend.h"
#include "game/hud/MoneySpendCount.h"
#include "game/hud/UIButtonSkin.h"
#include "game/hud/UIBuyAttraction.h"
#include "game/hud/UIChangeAttraction.h"
#include "game/hud/UICoins.h"
#include "game/hud/UIDebugOverlay.h"
#include "game/hud/UIFlyText.h"
#include "game/hud/UIGameSpeed.h"
#include "game/hud/UILevelTitle.h"
#include "game/hud/UILoadingScreen.h"
#include "game/hud/UILoseScreen.h"
#include "game/hud/UIProgress.h"
#include "game/hud/UISettings.h"
#include "game/hud/UITrophyRoad.h"
#include "game/hud/UIUpgrade.h"
#include "game/hud/UIWinScreen.h"
#include "platform/anim/Animator.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UISlider.h"
#include "platform/ui/UIText.h"

#ifndef PARKLOOP_VERSION
// Used when the build defines no version; the settings element below receives whichever value
// applies.
#define PARKLOOP_VERSION "0.0.0"
#endif

namespace content {

using platform::Ref;
using platform::SceneObject;

// An unknown name gives null, and so does an optional field that was left out unless a widget
// carries the name looked up. The closures pass that null on as an empty reference.
SceneObject* HudLinks::Find(const std::string& name) const {
    auto it = objects.find(name);
    return it == objects.end() ? nullptr : it->second;
}

namespace {
// Takes a method without arguments and deduces the class from it. The instance is read on each
// call, so the function may be made before the instance exists and is harmless while it is null.
template <class T>
std::function<void()> OnInstance(void (T::*method)()) {
    return [method] {
        if (T::Instance)
            (T::Instance->*method)();
    };
}

// The object becomes the owner, and the returned reference is to the component it now holds.
// Closures queued for Link can therefore keep that reference after this function's pointer is
// gone.
template <class T, class... Args>
T& Add(SceneObject& o, std::unique_ptr<T> component) {
    return static_cast<T&>(o.AddComponent(std::move(component)));
}
}  // namespace

// Covers the handlers that can be called knowing nothing but their name. Names accepted by
// IsBoundHudHandler are absent here, because they depend on where the button sits in the tree.
std::function<void()> ResolveHudHandler(const std::string& name) {
    if (name == "UIBuyAttraction.BuyAttraction")
        return OnInstance(&game::UIBuyAttraction::BuyAttraction);
    if (name == "UIChangeAttraction.ChangeAttraction(true)" ||
        name == "UIChangeAttraction.ChangeAttraction(false)") {
        // The condition above admits just two spellings, so the ending decides the argument:
        // "(true)" gives left = true, "(false)" gives false.
        const bool left = name.ends_with("(true)");
        return [left] {
            if (game::UIChangeAttraction::Instance)
                game::UIChangeAttraction::Instance->ChangeAttraction(left);
        };
    }
    if (name == "UIGameSpeed.SetMaxSpeed")
        return OnInstance(&game::UIGameSpeed::SetMaxSpeed);
    if (name == "UIFlyText.Play")
        return OnInstance(&game::UIFlyText::Play);
    if (name == "UISettings.Settings")
        return OnInstance(&game::UISettings::Settings);
    if (name == "UISettings.HapticsToggle")
        return OnInstance(&game::UISettings::HapticsToggle);
    if (name == "UISettings.FullScreenToggle")
        return OnInstance(&game::UISettings::FullScreenToggle);
    // Lets ResolveClickHandler go on to the names of the manager and the control panel.
    return {};
}

// BindHudHandler treats a name other than "UIUpgrade.Upgrade" as the skin handler. A third name
// added here needs a branch of its own there.
bool IsBoundHudHandler(const std::string& name) {
    return name == "UIUpgrade.Upgrade" || name == "UIButtonSkin.OnBtnClick";
}

void BindHudHandler(platform::UIButton& button, const std::string& name, HudLinks& links) {
    Ref<platform::UIButton> ref(&button);
    // The name and the button reference are copied into the closure, since it runs after this
    // function has returned. It finds its target by walking the tree, so it needs no lookup by
    // name.
    links.links.push_back([ref, name](const HudLinks&) {
        // The button is reached through a reference and checked again, because time passes between
        // queuing and linking.
        platform::UIButton* b = ref.Get();
        if (!b)
            return;
        // The walk starts at the button's own object and climbs towards the root, so the nearest
        // match wins. With a shop component on both the parent and the grandparent, the parent's
        // is bound. If the root is passed without a match, the button gets no handler.
        for (SceneObject* o = &b->Object(); o; o = o->Parent()) {
            if (name == "UIUpgrade.Upgrade") {
                if (auto* shop = o->GetComponent<game::UIUpgrade>()) {
                    b->AddOnClick(*shop, &game::UIUpgrade::Upgrade);
                    return;
                }
            } else if (auto* skin = o->GetComponent<game::UIButtonSkin>()) {
                b->AddOnClick(*skin, &game::UIButtonSkin::OnBtnClick);
                return;
            }
        }
    });
}

void AddHudElement(SceneObject& o, const WidgetDesign& w, const HudDesign& hud,
                   std::map<std::string, Ref<game::UIElement>>& elements, HudLinks& links) {
    // An animator name without an entry in the HUD's animators adds no component, and a field that
    // names this widget for its animator then links to null.
    if (!w.animator.empty()) {
        if (auto it = hud.animators.find(w.animator); it != hud.animators.end())
            o.AddComponent<platform::Animator>(it->second);
    }
    if (w.hasSlider)
        o.AddComponent<platform::UISlider>().SetRange(w.sliderMin, w.sliderMax);

    // The closures below keep a reference to these fields instead of a copy, so the design has to
    // outlive the call to HudLinks::Link.
    const ElementFields& f = w.fields;
    // This helper and the next three turn a field name into a reference in two steps: the field
    // gives a widget name, and the links give the object or component of that widget. Closures
    // copy the helpers they use, as these locals end with this function.
    auto object = [&f](const HudLinks& l, const std::string& field) {
        return Ref<SceneObject>(l.Find(f.Ref(field)));
    };
    auto text = [&f](const HudLinks& l, const std::string& field) {
        return Ref<platform::UIText>(l.FindComponent<platform::UIText>(f.Ref(field)));
    };
    auto button = [&f](const HudLinks& l, const std::string& field) {
        return Ref<platform::UIButton>(l.FindComponent<platform::UIButton>(f.Ref(field)));
    };
    auto animator = [&f](const HudLinks& l, const std::string& field) {
        return Ref<platform::Animator>(l.FindComponent<platform::Animator>(f.Ref(field)));
    };
    // Stays null for classes that are not entered in the element map. Each branch that sets it
    // must agree with the screenElement flag of the same class in HudElementFields.cpp.
    game::UIElement* element = nullptr;
    const std::string& kind = w.element;

    if (kind == "UICoins") {
        auto& c = Add(o, std::make_unique<game::UICoins>());
        element = &c;
        // The component is captured by reference and the helper by value: the first is owned by
        // the scene object, the second would otherwise dangle.
        links.links.push_back([&c, &f, text](const HudLinks& l) {
            c._textCoinsCnt = text(l, "_textCoinsCnt");
            c._coins = Ref<platform::UIRect>(l.FindComponent<platform::UIRect>(f.Ref("_coins")));
        });
    } else if (kind == "MoneySpend") {
        auto& c = Add(o, std::make_unique<game::MoneySpend>());
        element = &c;
        // Looks for the game class on the named widget, not a platform component. That widget may
        // be built after this one, so the lookup has to wait.
        links.links.push_back([&c, &f](const HudLinks& l) {
            c._moneySpendCount =
                Ref<game::MoneySpendCount>(l.FindComponent<game::MoneySpendCount>(f.Ref("_moneySpendCount")));
        });
    } else if (kind == "MoneySpendCount") {
        auto& c = Add(o, std::make_unique<game::MoneySpendCount>());
        links.links.push_back([&c, text, animator](const HudLinks& l) {
            c._moneySpendCountText = text(l, "_moneySpendCountText");
            c._animator = animator(l, "_animator");
        });
    } else if (kind == "UIFlyText") {
        auto& c = Add(o, std::make_unique<game::UIFlyText>());
        element = &c;
        links.links.push_back([&c, animator](const HudLinks& l) { c._animator = animator(l, "_animator"); });
    } else if (kind == "UIBuyAttraction") {
        auto& c = Add(o, std::make_unique<game::UIBuyAttraction>());
        links.links.push_back([&c, text, button](const HudLinks& l) {
            c._priceText = text(l, "_priceText");
            c._button = button(l, "_button");
            c._nameText = text(l, "_nameText");
        });
    } else if (kind == "UIChangeAttraction") {
        auto& c = Add(o, std::make_unique<game::UIChangeAttraction>());
        element = &c;
        links.links.push_back([&c, button, object](const HudLinks& l) {
            c._leftButton = button(l, "_leftButton");
            c._rightButton = button(l, "_rightButton");
            c._nextAttraction = object(l, "_nextAttraction");
            c._controlButtons = object(l, "_controlButtons");
        });
    } else if (kind == "UIGameSpeed") {
        auto speed = std::make_unique<game::UIGameSpeed>();
        // Plain numbers depend on no other widget and are set before the component is attached.
        speed->_timeSetMaxGameSpeed = f.Number("_timeSetMaxGameSpeed");
        // Falls back to 1, the lowest value the field table allows for this setting.
        speed->_maxGameSpeed = f.Number("_maxGameSpeed", 1.0f);
        speed->_timeWhileSaveMaxGameSpeed = f.Number("_timeWhileSaveMaxGameSpeed");
        speed->_delayBetweenShowTutorText = f.Number("_delayBetweenShowTutorText");
        speed->_timeHowMuchCanShowTutor = f.Number("_timeHowMuchCanShowTutor");
        auto& c = Add(o, std::move(speed));
        element = &c;
        links.links.push_back(
            [&c, text](const HudLinks& l) { c._TapToSpeedText = text(l, "_TapToSpeedText"); });
    } else if (kind == "UIWinScreen") {
        auto win = std::make_unique<game::UIWinScreen>();
        // When the design has no value, the class keeps the default it was constructed with. The
        // same pattern serves the prefix and the price list further down.
        if (auto it = f.vec2s.find("_coinsSpeeds"); it != f.vec2s.end())
            win->_coinsSpeeds = it->second;
        auto& c = Add(o, std::move(win));
        element = &c;
        links.links.push_back([&c, animator, object](const HudLinks& l) {
            c._animator = animator(l, "_animator");
            c._btnCollect = object(l, "_btnCollect");
            c._canvas = object(l, "_canvas");
            c._coin = object(l, "_coin");
            c._needPos = object(l, "_needPos");
        });
    } else if (kind == "UILoseScreen") {
        auto& c = Add(o, std::make_unique<game::UILoseScreen>());
        element = &c;
        links.links.push_back([&c, animator](const HudLinks& l) { c._animator = animator(l, "_animator"); });
    } else if (kind == "UITrophyRoad") {
        auto& c = Add(o, std::make_unique<game::UITrophyRoad>());
        element = &c;
        links.links.push_back([&c, &f, animator](const HudLinks& l) {
            // The target field holds the base component type, so the animator found is passed on
            // through its plain pointer.
            c._uniqueLevel = Ref<platform::Component>(animator(l, "_uniqueLevel").Get());
            // Clearing first makes the list match the design exactly, whatever it held before.
            c._listLevels.clear();
            // The positions are fixed by ReadElementFields: 0 is the complete look, 1 the current
            // and 2 the next. A marker with an unknown name still takes its place in the list,
            // with an empty reference for that look.
            for (const auto& m : f.markers)
                c._listLevels.push_back({Ref<SceneObject>(l.Find(m[0])), Ref<SceneObject>(l.Find(m[1])),
                                         Ref<SceneObject>(l.Find(m[2]))});
        });
    } else if (kind == "UIProgress") {
        auto& c = Add(o, std::make_unique<game::UIProgress>());
        element = &c;
        links.links.push_back([&c, &f](const HudLinks& l) {
            c._slider = Ref<platform::UISlider>(l.FindComponent<platform::UISlider>(f.Ref("_slider")));
        });
    } else if (kind == "UILevelTitle") {
        auto title = std::make_unique<game::UILevelTitle>();
        if (auto it = f.texts.find("prefix"); it != f.texts.end())
            title->prefix = it->second;
        auto& c = Add(o, std::move(title));
        element = &c;
        links.links.push_back([&c, text](const HudLinks& l) { c.titleText = text(l, "titleText"); });
    } else if (kind == "UIUpgrade") {
        auto shop = std::make_unique<game::UIUpgrade>();
        if (auto it = f.intLists.find("_listPrices"); it != f.intLists.end())
            shop->_listPrices = it->second;
        auto& c = Add(o, std::move(shop));
        element = &c;
        links.links.push_back([&c, text, button, object](const HudLinks& l) {
            c._button = button(l, "_button");
            c._textCurUpgrade = text(l, "_textCurUpgrade");
            c._objCanUpgrade = object(l, "_objCanUpgrade");
            c._btnGray = object(l, "_btnGray");
            c._objMax = object(l, "_objMax");
            c._textPrice = text(l, "_textPrice");
        });
    } else if (kind == "UIButtonSkin") {
        // Has no fields to link. Its buttons find it through the upward search in BindHudHandler.
        Add(o, std::make_unique<game::UIButtonSkin>());
    } else if (kind == "UISettings") {
        auto settings = std::make_unique<game::UISettings>();
        settings->_version = PARKLOOP_VERSION;
        auto& c = Add(o, std::move(settings));
        links.links.push_back([&c, text, object](const HudLinks& l) {
            c._panel = object(l, "_panel");
            c._hapticsText = text(l, "_hapticsText");
            c._fullScreenText = text(l, "_fullScreenText");
            c._versionText = text(l, "_versionText");
        });
    } else if (kind == "UIDebugOverlay") {
        auto& c = Add(o, std::make_unique<game::UIDebugOverlay>());
        links.links.push_back([&c, object](const HudLinks& l) { c._buttons = object(l, "_buttons"); });
    }
    // Entered under the widget's name, not the class's, so two widgets of one class can both be
    // found. A repeated widget name replaces the earlier entry.
    if (element)
        elements[w.name] = Ref<game::UIElement>(element);
}

void AddLoadingLogo(SceneObject& logo, const HudDesign& hud) {
    auto it = hud.animators.find("LoadingLogo");
    // Without that animator neither component is added, and the logo stays a plain widget.
    if (it == hud.animators.end())
        return;
    // The animator has to come first, because the screen component stores a reference to it.
    auto& animator = logo.AddComponent<platform::Animator>(it->second);
    auto screen = std::make_unique<game::UILoadingScreen>();
    screen->_logoAnimator = Ref<platform::Animator>(&animator);
    logo.AddComponent(std::move(screen));
}

}  // namespace content
