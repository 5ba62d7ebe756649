/*
 * Loads the named animator controllers into the HUD design, then checks the references that
 * ReadElementFields and ReadWidget queued. ReadHudAnimators must run first, because a reference to
 * a controller is looked up among those it stored. A controller that fails to load is reported and
 * left out, so widgets naming it are reported too.
 */
#include "content/HudReader.h"

#include <map>

#include "content/Reader.h"
#include "platform/anim/AnimatorJson.h"

namespace content {

namespace {
// Stores pointers into the tree, so the tree must not change while the map is in use.
void Index(const std::vector<WidgetDesign>& widgets, std::map<std::string, const WidgetDesign*>& out) {
    for (const WidgetDesign& w : widgets) {
        out[w.name] = &w;
        Index(w.children, out);
    }
}

}  // namespace

void ReadHudAnimators(const Reader& root, HudDesign& hud) {
    if (!root.Has("animators"))
        return;
    Reader all = root.Member("animators");
    if (!all.IsObject())
        return;
    for (auto it = all.Value().begin(); it != all.Value().end(); ++it) {
        platform::AnimatorController controller;
        std::string error;
        // Splits a "path: rule" message so that the error lands on the exact spot. For the key
        // Popup, "clips: bad" is reported as "bad" at Popup.clips and "[0]: bad" at Popup[0];
        // without ": " the whole message goes to Popup.
        auto fail = [&](const std::string& message) {
            const std::size_t colon = message.find(": ");
            if (colon == std::string::npos)
                all.Fail(it.key(), message);
            else
                all.Fail(it.key() + (message[0] == '[' ? "" : ".") + message.substr(0, colon),
                         message.substr(colon + 2));
        };
        if (!platform::ReadAnimatorController(it.value(), controller, error)) {
            fail(error);
            continue;
        }
        auto graph = platform::AnimatorGraph::Build(controller, error);
        if (!graph) {
            fail(error);
            continue;
        }
        hud.animators[it.key()] = graph;
    }
}

void CheckHudReferences(const HudDesign& hud, const std::vector<PendingRef>& pending,
                        Diagnostics& diagnostics) {
    std::map<std::string, const WidgetDesign*> byName;
    Index(hud.widgets, byName);
    for (const PendingRef& ref : pending) {
        // Controllers are not widgets, so they are settled here and skip the widget lookup.
        if (ref.needs == RefNeeds::Controller) {
            if (!hud.animators.count(ref.name))
                diagnostics.Error(ref.file, ref.path,
                                  "names no animator called \"" + ref.name + "\" (see \"animators\")");
            continue;
        }
        auto it = byName.find(ref.name);
        if (it == byName.end()) {
            diagnostics.Error(ref.file, ref.path, "names no widget called \"" + ref.name + "\"");
            continue;
        }
        const WidgetDesign& target = *it->second;
        std::string missing;
        // missing stays empty when the need is met; Widget asks only that the widget exists.
        switch (ref.needs) {
            case RefNeeds::Widget:
            case RefNeeds::Controller:
                break;
            case RefNeeds::Text:
                missing = target.hasText ? "" : "has no text";
                break;
            case RefNeeds::Button:
                missing = target.hasButton ? "" : "has no button";
                break;
            case RefNeeds::Slider:
                missing = target.hasSlider ? "" : "has no slider";
                break;
            case RefNeeds::Animator:
                missing = !target.animator.empty() ? "" : "has no animator";
                break;
            case RefNeeds::Popup:
                missing = target.element == "MoneySpendCount" ? "" : "is not a MoneySpendCount";
                break;
        }
        if (!missing.empty())
            diagnostics.Error(ref.file, ref.path, "\"" + ref.name + "\" " + missing);
    }
}

}  // namespace content
