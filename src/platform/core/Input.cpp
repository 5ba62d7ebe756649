/*
 * Translates between keys and their text names through one table indexed by the key's numeric
 * value. Looking up a name scans the table, while looking up a key indexes it directly.
 */
#include "platform/core/Input.h"

#include <array>

namespace platform {

namespace {
// Must stay in the order of the Key enum: "0" sits at index 26 because Num0 follows the 26
// letters.
constexpr std::array<std::string_view, static_cast<std::size_t>(Key::Count)> kNames = {
    "A",     "B",      "C",     "D",   "E",         "F",    "G",     "H",   "I",    "J",  "K",  "L",
    "M",     "N",      "O",     "P",   "Q",         "R",    "S",     "T",   "U",    "V",  "W",  "X",
    "Y",     "Z",      "0",     "1",   "2",         "3",    "4",     "5",   "6",    "7",  "8",  "9",
    "Space", "Escape", "Enter", "Tab", "Backspace", "Left", "Right", "Up",  "Down", "F1", "F2", "F3",
    "F4",    "F5",     "F6",    "F7",  "F8",        "F9",   "F10",   "F11", "F12"};

// Folds ASCII letters only. The length test keeps "F1" from matching "F12".
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}
}  // namespace

// "f12" matches index 56, which is Key::F12; an empty name matches nothing.
std::optional<Key> KeyFromName(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (SameIgnoringCase(kNames[i], name))
            return static_cast<Key>(i);
    }
    return std::nullopt;
}

std::string_view KeyName(Key key) {
    auto i = static_cast<std::size_t>(key);
    // Key::Count and negative values, which wrap to huge indices, give "?".
    return i < kNames.size() ? kNames[i] : std::string_view("?");
}

}  // namespace platform
