#pragma once
// The fixture park seen from its guests: where a guest is, what it shows, which vehicle or list holds it,
// and what the player has been paid, for the guest and spawner tests.
#include <algorithm>
#include <vector>

#include "../GameFixture.h"
#include "platform/nav/NavAgent.h"

namespace game::testing {

struct GuestFixture : GameFixture {
    /// Every ShowMoney call through the HUD seam: where and how much.
    struct Popup {
        const SceneObject* point;
        int amount;
    };
    std::vector<Popup> popups;

    void SetUp() override {
        Hooks().ShowMoney.Set([this](SceneObject& point, int amount) { popups.push_back({&point, amount}); });
    }

    /// Opens attractions 0..open and views `current`, as a save would.
    void SaveIndices(int open, int current) {
        Store().SetInt(keys::OpenAttractionIndex, open);
        Store().SetInt(keys::CurrentAttractionIndex, current);
    }
    int Coins() const { return manager->Coins(); }

    /// A bought guest: level 1, by bus, as the add-guest button makes one.
    Guest* BuyGuest() { return Spawner()->CreateGuestBus(1, 0, false); }

    // --- where a guest is ---
    static glm::vec3 PositionOf(const Guest* g) { return g->GetTransform().Position(); }
    glm::vec3 EntranceOf(int attraction) const {
        return AttractionAt(attraction)->PointAttractionEnter()->GetTransform().Position();
    }
    glm::vec3 RideExitOf(int attraction) const {
        return AttractionAt(attraction)->PointAttractionExit()->GetTransform().Position();
    }
    glm::vec3 ExitPointOf(int attraction) const {
        return AttractionAt(attraction)->Exit()->ExitPoint()->GetTransform().Position();
    }
    glm::vec3 BusSpawn() const { return ParkBus()->SpawnPoint()->GetTransform().Position(); }
    static float FlatDistance(glm::vec3 a, glm::vec3 b) {
        return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z));
    }

    // --- what the player sees ---
    static bool Shown(const Guest* g) { return g->_view->ActiveInHierarchy(); }
    static bool Colliding(const Guest* g) { return g->_collider->IsActiveAndEnabled(); }
    static platform::NavAgent* AgentOf(const Guest* g) { return g->GetComponent<platform::NavAgent>(); }
    static bool Walking(const Guest* g) {
        const platform::NavAgent* agent = AgentOf(g);
        return agent->Enabled() && agent->Speed() > 0.0f;
    }
    static std::string_view AnimatorState(const Guest* g) {
        return g->GetComponent<platform::Animator>()->CurrentStateName();
    }
    /// The hats the figure shows.
    static std::vector<int> ShownHats(const std::vector<Ref<SceneObject>>& hats) {
        std::vector<int> shown;
        for (std::size_t i = 0; i < hats.size(); ++i)
            if (hats[i]->ActiveSelf())
                shown.push_back(static_cast<int>(i));
        return shown;
    }

    // --- who holds a guest ---
    bool OnBus(const Guest* g) const {
        auto has = [g](const std::vector<Ref<Guest>>& list) {
            return std::find(list.begin(), list.end(), g) != list.end();
        };
        return has(ParkBus()->GuestsForShow()) || has(ParkBus()->GuestsNextShow());
    }
    bool Waiting(int attraction, const Guest* g) const {
        const auto& list = AttractionAt(attraction)->WaitList();
        return std::find(list.begin(), list.end(), g) != list.end();
    }
    /// The seat of `attraction` that `g` rides in, or -1.
    int SeatOf(int attraction, const Guest* g) const {
        const auto& cells = AttractionAt(attraction)->_cellsList;
        for (std::size_t i = 0; i < cells.size(); ++i)
            if (cells[i]->Rider() == g)
                return static_cast<int>(i);
        return -1;
    }
    bool Riding(const Guest* g) const { return g->CurrentCell() != nullptr; }

    // --- the saved guest list ---
    int StoredCount() { return Store().GetInt(keys::BuyersCount(0), -1); }
    int StoredLevel(int slot) { return Store().GetInt(keys::BuyerLevel(slot, 0), -1); }
    int StoredHat(int slot) { return Store().GetInt(keys::BuyerHat(slot, 0), -1); }
    void StoreGuests(const std::vector<std::pair<int, int>>& levelAndHat) {
        Store().SetInt(keys::BuyersCount(0), static_cast<int>(levelAndHat.size()));
        for (std::size_t i = 0; i < levelAndHat.size(); ++i) {
            Store().SetInt(keys::BuyerLevel(static_cast<int>(i), 0), levelAndHat[i].first);
            Store().SetInt(keys::BuyerHat(static_cast<int>(i), 0), levelAndHat[i].second);
        }
    }

    /// The guest template of the level template, for tests that change the figure before Start.
    Guest* TemplateGuest() const {
        return levelTemplate->Object().FindChild("GuestTemplate")->GetComponent<Guest>();
    }
};

}  // namespace game::testing
