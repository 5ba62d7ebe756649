/*
 * Turns the widgets on screen into lines of plain text. HudReport walks the draw list, keeps
 * widgets with an enabled text or button, and passes each text through EscapeHudText so that its
 * quotes and line breaks cannot split a line.
 */
#include "app/HudReport.h"

#include <cstdio>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/UIText.h"

namespace app {

std::string EscapeHudText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Plain char may be signed; without the cast, bytes from 0x80 up would be negative, pass
        // the test below 0x20 and be escaped. As it is, UTF-8 letters go through unchanged.
        const auto u = static_cast<unsigned char>(c);
        if (c == '\\' || c == '"') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (u < 0x20 || u == 0x7f) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02x", u);
            out += buffer;
        } else {
            out += c;
        }
    }
    return out;
}

std::string HudReport(platform::World& world) {
    // The draw list holds every active widget of every canvas, parents before children.
    std::vector<platform::UIDrawItem> items;
    world.GetSystem<platform::UISystem>().CollectDrawList(items);
    std::string out;
    for (const platform::UIDrawItem& item : items) {
        const platform::SceneObject& object = item.rect->Object();
        const auto* text = object.GetComponent<platform::UIText>();
        const auto* button = object.GetComponent<platform::UIButton>();
        // A disabled component counts as absent, so a widget with nothing else enabled gets no
        // line.
        if (text && !text->Enabled())
            text = nullptr;
        if (button && !button->Enabled())
            button = nullptr;
        if (!text && !button)
            continue;
        // A button without a text still prints text="".
        out +=
            "hud " + object.Name() + " text=\"" + EscapeHudText(text ? text->Text() : std::string()) + "\"";
        if (button)
            out += button->Interactable() ? " interactable=1" : " interactable=0";
        out += '\n';
    }
    return out;
}

}  // namespace app
