#pragma once
// The world's preferences store as a frame service: at the end of every frame it hands that frame's
// writes to the writer thread as one batch. An in-memory store until the app gives it the player's save.
#include <memory>

#include "platform/core/FrameSystem.h"
#include "platform/store/PrefsStore.h"

namespace platform {

class PrefsSystem : public FrameSystem {
public:
    static constexpr FrameSlot Slot = FrameSlot::EndOfFrame;
    explicit PrefsSystem(World&) : _store(PrefsStore::InMemory()) {}

    PrefsStore& Store() { return *_store; }
    /// Puts in the player's save (opened by the app); the previous store is flushed and closed.
    void Use(std::unique_ptr<PrefsStore> store) {
        if (store)
            _store = std::move(store);
    }
    void Advance(World&) override { _store->EndFrame(); }

private:
    std::unique_ptr<PrefsStore> _store;
};

}  // namespace platform
