#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

namespace platform {

/// One stored preference. Ints and floats stay apart, as they do in the save (INTEGER and REAL).
using PrefValue = std::variant<int, float>;

/// Lets a map keyed by std::string be searched with a std::string_view, so a read never copies its key.
struct PrefKeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
};

/// Key to value: the store's in-memory truth, and also the shape of a batch of writes.
using PrefsMap = std::unordered_map<std::string, PrefValue, PrefKeyHash, std::equal_to<>>;

}  // namespace platform
