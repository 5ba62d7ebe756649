#pragma once
// Puts the game's HUD classes (UICoins, UIGameSpeed, the level screens, ...) on the widgets that name them
// in "element", with their designer values, and links their fields to the widgets they name once the
// whole tree exists. Also the click handlers of those classes.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "content/GameContent.h"
#include "game/core/UIElement.h"
#include "platform/core/World.h"

namespace platform {
class UIButton;
}

namespace content {

/// What the classes still need once every widget exists.
struct HudLinks {
    std::map<std::string, platform::SceneObject*> objects;
    std::vector<std::function<void(const HudLinks&)>> links;

    platform::SceneObject* Find(const std::string& name) const;
    template <class T>
    T* FindComponent(const std::string& name) const {
        platform::SceneObject* o = Find(name);
        return o ? o->GetComponent<T>() : nullptr;
    }
    void Link() const {
        for (const auto& link : links) link(*this);
    }
};

/// The handlers of the HUD classes that act on the class's one instance ("UIBuyAttraction.BuyAttraction",
/// "UIChangeAttraction.ChangeAttraction(true)", "UIGameSpeed.SetMaxSpeed", "UISettings.HapticsToggle"), or
/// an empty function.
std::function<void()> ResolveHudHandler(const std::string& name);
/// Handlers that act on the nearest component of their class at or above the button
/// ("UIUpgrade.Upgrade", "UIButtonSkin.OnBtnClick").
bool IsBoundHudHandler(const std::string& name);
/// Binds such a handler of `button` once the tree exists.
void BindHudHandler(platform::UIButton& button, const std::string& name, HudLinks& links);

/// Adds the animator, the slider and the game class of `w` to `o`; a screen element goes into `elements`.
void AddHudElement(platform::SceneObject& o, const WidgetDesign& w, const HudDesign& hud,
                   std::map<std::string, platform::Ref<game::UIElement>>& elements, HudLinks& links);

/// The loading screen's logo animation ("LoadingLogo" of the HUD's animators) on `logo`, when there is one.
void AddLoadingLogo(platform::SceneObject& logo, const HudDesign& hud);

}  // namespace content
