#pragma once
// The fixture park with the merge controller in reach: guests of chosen levels out walking, seats of
// chosen levels, the stored guest list and seats, and a clock in game seconds.
#include <algorithm>
#include <vector>

#include "../guests/GuestFixture.h"
#include "game/core/ParkStats.h"

namespace game::testing {

struct MergeFixture : GuestFixture {
    void Seconds(double s) {
        for (double t = 0.0; t + 1e-9 < s; t += kFrame) world.Step(kFrame);
    }

    /// Guests of `levels` bought by bus in one frame, returned once every one of them is out walking.
    std::vector<Guest*> WalkingGuests(const std::vector<int>& levels) {
        std::vector<Guest*> guests;
        for (int level : levels) guests.push_back(Spawner()->CreateGuestBus(level, 0, false));
        const bool out = StepUntil([&] {
            return std::all_of(guests.begin(), guests.end(), [](const Guest* g) { return g->IsFree(); });
        });
        EXPECT_TRUE(out) << "the guests never got off the bus";
        return guests;
    }

    /// Seats of attraction `a` as a save would hold them: seat i created at levels[i].
    void StoreSeats(int a, const std::vector<int>& levels) {
        const int index = design.indexBase + a;
        for (std::size_t i = 0; i < levels.size(); ++i) {
            Store().SetInt(keys::CellCreated(static_cast<int>(i), index), 1);
            Store().SetInt(keys::CellLevel(static_cast<int>(i), index), levels[i]);
        }
    }
    /// Stored level of seat `seat` of attraction `a`, or -1 when it is stored as not created.
    int StoredSeat(int a, int seat) {
        const int index = design.indexBase + a;
        if (Store().GetInt(keys::CellCreated(seat, index), -1) != 1)
            return -1;
        return Store().GetInt(keys::CellLevel(seat, index), -1);
    }
    /// The stored guest list's levels, in slot order.
    std::vector<int> StoredLevels() {
        std::vector<int> levels;
        for (int i = 0; i < StoredCount(); ++i) levels.push_back(StoredLevel(i));
        return levels;
    }
    /// The live guest list's levels, in list order.
    std::vector<int> Levels() const {
        std::vector<int> levels;
        for (const auto& g : Spawner()->GuestsList())
            if (g)
                levels.push_back(g->LevelGuest());
        return levels;
    }
    const ParkStats& Stats() { return world.GetSystem<ParkStats>(); }

    /// Steps until the running merge has ended (the merged guest is back in the park).
    bool UntilMergeEnds(int maxFrames = 1200) {
        return StepUntil([this] { return !MergeController()->isMerge; }, maxFrames);
    }
};

}  // namespace game::testing
