#pragma once

#include <string_view>

namespace platform {

/// What a game keeps under a key of its save. The store knows no game's keys: the game hands it one of these
/// when the save is opened, and the rows of keys it does not know stay in the file, unread.
class PrefsKeyFilter {
public:
    enum class Type {
        None,   ///< not a key of this game: the row is left in the file and not loaded
        Int,    ///< an int (INTEGER; a REAL with a whole value reads as that int)
        Float,  ///< a float (REAL; an INTEGER reads as that number)
    };

    virtual ~PrefsKeyFilter() = default;
    virtual Type TypeOf(std::string_view key) const = 0;
};

}  // namespace platform
