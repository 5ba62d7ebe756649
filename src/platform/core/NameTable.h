#pragma once
// The names of scene objects, each kept once: a crowd's copies of one template share their parts' names
// instead of each carrying its own string. Names come from the designer's files and the code, so the
// table stays as small as the set of distinct names and is never emptied (like the table of handles).
// Objects are named on the game's thread.
#include <string>
#include <string_view>
#include <unordered_set>

namespace platform {

class NameTable {
public:
    /// The table's copy of `name`; the same reference for equal names, valid for the process's life.
    static const std::string& Intern(std::string_view name) {
        static std::unordered_set<std::string, Hash, std::equal_to<>> names;
        auto it = names.find(name);
        if (it == names.end())
            it = names.emplace(name).first;
        return *it;
    }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
};

}  // namespace platform
