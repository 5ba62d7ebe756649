#pragma once
// A list of parameterless callbacks called in subscription order. Subscribing or unsubscribing from
// inside a callback is safe: a callback removed during a call is not called afterwards, one added
// during a call is called from the next call on.
#include <cstdint>
#include <functional>
#include <vector>

namespace platform {

class Signal {
public:
    using Token = std::uint64_t;

    Token Subscribe(std::function<void()> callback) {
        Token t = _next++;
        _slots.push_back({t, std::move(callback)});
        return t;
    }
    void Unsubscribe(Token token) {
        for (auto& s : _slots) {
            if (s.token == token)
                s.token = 0;
        }
        if (_depth == 0)
            Compact();
    }
    std::size_t Count() const {
        std::size_t n = 0;
        for (const auto& s : _slots) n += s.token != 0;
        return n;
    }
    void Invoke() {
        ++_depth;
        const std::size_t n = _slots.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (_slots[i].token == 0)
                continue;
            auto callback = _slots[i].callback;  // the vector may grow during the call
            callback();
        }
        if (--_depth == 0)
            Compact();
    }

private:
    struct Slot {
        Token token;
        std::function<void()> callback;
    };
    void Compact() {
        std::erase_if(_slots, [](const Slot& s) { return s.token == 0; });
    }
    std::vector<Slot> _slots;
    Token _next = 1;
    int _depth = 0;
};

}  // namespace platform
