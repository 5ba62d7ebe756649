#include "content/HudElementFields.h"

#include <limits>

#include "content/Reader.h"

namespace content {

namespace {

enum class FieldType { Ref, Number, Text, Vec2, IntList, Markers };

struct Field {
    const char* name;
    FieldType type;
    RefNeeds needs = RefNeeds::Widget;
    bool required = true;
    float min = 0.0f;
    float max = std::numeric_limits<float>::max();
};

struct Kind {
    const char* name;
    bool screenElement;
    std::vector<Field> fields;
};

const std::vector<Kind>& Kinds() {
    using T = FieldType;
    using N = RefNeeds;
    static const std::vector<Kind> kinds = {
        {"UICoins", true, {{"_textCoinsCnt", T::Ref, N::Text}, {"_coins", T::Ref, N::Widget, false}}},
        {"MoneySpend", true, {{"_moneySpendCount", T::Ref, N::Popup}}},
        {"MoneySpendCount",
         false,
         {{"_moneySpendCountText", T::Ref, N::Text}, {"_animator", T::Ref, N::Animator, false}}},
        {"UIFlyText", true, {{"_animator", T::Ref, N::Animator}}},
        {"UIBuyAttraction",
         false,
         {{"_priceText", T::Ref, N::Text},
          {"_button", T::Ref, N::Button},
          {"_nameText", T::Ref, N::Text, false}}},
        {"UIChangeAttraction",
         true,
         {{"_leftButton", T::Ref, N::Button},
          {"_rightButton", T::Ref, N::Button},
          {"_nextAttraction", T::Ref, N::Widget, false},
          {"_controlButtons", T::Ref, N::Widget, false}}},
        {"UIGameSpeed",
         true,
         {{"_TapToSpeedText", T::Ref, N::Text},
          {"_timeSetMaxGameSpeed", T::Number, N::Widget, true, 0.0f, 60.0f},
          {"_maxGameSpeed", T::Number, N::Widget, true, 1.0f, 100.0f},
          {"_timeWhileSaveMaxGameSpeed", T::Number, N::Widget, true, 0.0f, 600.0f},
          {"_delayBetweenShowTutorText", T::Number, N::Widget, true, 0.0f, 3600.0f},
          {"_timeHowMuchCanShowTutor", T::Number, N::Widget, true, 0.0f, 1.0e9f}}},
        {"UIWinScreen",
         true,
         {{"_animator", T::Ref, N::Animator, false},
          {"_btnCollect", T::Ref, N::Widget},
          {"_canvas", T::Ref, N::Widget},
          {"_coin", T::Ref, N::Widget},
          {"_needPos", T::Ref, N::Widget},
          {"_coinsSpeeds", T::Vec2}}},
        {"UILoseScreen", true, {{"_animator", T::Ref, N::Animator, false}}},
        {"UITrophyRoad", true, {{"_uniqueLevel", T::Ref, N::Animator, false}, {"_listLevels", T::Markers}}},
        {"UIProgress", true, {{"_slider", T::Ref, N::Slider}}},
        {"UILevelTitle", true, {{"titleText", T::Ref, N::Text}, {"prefix", T::Text}}},
        {"UIUpgrade",
         true,
         {{"_listPrices", T::IntList},
          {"_button", T::Ref, N::Button},
          {"_textCurUpgrade", T::Ref, N::Text},
          {"_objCanUpgrade", T::Ref, N::Widget},
          {"_btnGray", T::Ref, N::Widget},
          {"_objMax", T::Ref, N::Widget},
          {"_textPrice", T::Ref, N::Text}}},
        {"UIButtonSkin", false, {}},
        {"UISettings",
         false,
         {{"_panel", T::Ref, N::Widget},
          {"_hapticsText", T::Ref, N::Text},
          {"_fullScreenText", T::Ref, N::Text},
          {"_versionText", T::Ref, N::Text}}},
        {"UIDebugOverlay", false, {{"_buttons", T::Ref, N::Widget}}},
    };
    return kinds;
}

const Kind* FindKind(const std::string& name) {
    for (const Kind& k : Kinds()) {
        if (name == k.name)
            return &k;
    }
    return nullptr;
}

}  // namespace

bool IsHudElementKind(const std::string& kind) {
    return FindKind(kind) != nullptr;
}

bool IsScreenElementKind(const std::string& kind) {
    const Kind* k = FindKind(kind);
    return k && k->screenElement;
}

ElementFields ReadElementFields(const Reader& widget, const std::string& kindName,
                                std::vector<PendingRef>& pending) {
    ElementFields out;
    const Kind* kind = FindKind(kindName);
    if (!kind)
        return out;
    if (kind->fields.empty() && !widget.Has("fields"))
        return out;
    Reader r = widget.Member("fields");
    if (!r.IsObject())
        return out;
    for (auto it = r.Value().begin(); it != r.Value().end(); ++it) {
        bool known = false;
        for (const Field& f : kind->fields) known = known || it.key() == f.name;
        if (!known) {
            std::string list;
            for (const Field& f : kind->fields) list += (list.empty() ? "" : ", ") + std::string(f.name);
            r.Fail(it.key(),
                   "unknown field of " + kindName + (list.empty() ? " (it takes none)" : " (" + list + ")"));
        }
    }
    auto reference = [&](const Reader& at, const std::string& key, const std::string& name, RefNeeds needs) {
        pending.push_back({at.File(), key.empty() ? at.Path() : at.Path() + "." + key, name, needs});
    };
    for (const Field& f : kind->fields) {
        if (!r.Has(f.name)) {
            if (f.required)
                r.Fail(f.name, "is missing (" + kindName + " needs it)");
            continue;
        }
        switch (f.type) {
            case FieldType::Ref: {
                std::string name = r.String(f.name, std::string());
                if (!name.empty()) {
                    out.refs[f.name] = name;
                    reference(r, f.name, name, f.needs);
                }
                break;
            }
            case FieldType::Number:
                out.numbers[f.name] = r.Float(f.name, std::nullopt, f.min, f.max);
                break;
            case FieldType::Text:
                out.texts[f.name] = r.String(f.name, std::string(), true);
                break;
            case FieldType::Vec2:
                out.vec2s[f.name] = r.Vec2(f.name, glm::vec2(0.0f));
                break;
            case FieldType::IntList: {
                std::vector<Reader> items = r.Array(f.name);
                if (items.empty())
                    r.Fail(f.name, "needs at least 1 entry");
                for (const Reader& item : items) {
                    const auto& v = item.Value();
                    if (!v.is_number_integer() || v.get<long long>() < 0 ||
                        v.get<long long>() > std::numeric_limits<int>::max()) {
                        item.Fail("must be a whole number from 0 to " +
                                  std::to_string(std::numeric_limits<int>::max()));
                        continue;
                    }
                    out.intLists[f.name].push_back(v.get<int>());
                }
                break;
            }
            case FieldType::Markers:
                for (const Reader& item : r.Array(f.name)) {
                    item.AllowOnly({"complete", "current", "next"});
                    std::array<std::string, 3> m{item.String("complete"), item.String("current"),
                                                 item.String("next")};
                    const char* keys[3] = {"complete", "current", "next"};
                    for (int i = 0; i < 3; ++i) {
                        if (!m[static_cast<std::size_t>(i)].empty())
                            reference(item, keys[i], m[static_cast<std::size_t>(i)], RefNeeds::Widget);
                    }
                    out.markers.push_back(m);
                }
                break;
        }
    }
    return out;
}

}  // namespace content
