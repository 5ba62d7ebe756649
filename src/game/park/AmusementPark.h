#pragma once
// The park of the current level copy: the ordered attractions the player opens one after the other,
// the stored opened and viewed indices, the park exit and the arrival bus. Guests ask it where to walk.
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/Component.h"

namespace game {

class Attraction;
class Bus;
class Exit;

class AmusementPark : public platform::Component {
    PARKLOOP_COMPONENT(AmusementPark)
public:
    static inline AmusementPark* Instance = nullptr;

    // Designer values.
    /// The arrival bus of the park.
    platform::Ref<game::Bus> _bus;
    /// The park exit: the designer's initial one, then the exit of each attraction the park creates, so
    /// after creation it is the exit of the highest opened attraction.
    platform::Ref<game::Exit> _exit;
    /// Every attraction, in the order they are opened; a position here is an attraction index.
    std::vector<platform::Ref<Attraction>> _attractionsList;
    // The walkable surface is the world's navigation service (platform::NavWorld); the park asks it for a
    // rebuild once per created attraction.
    /// The HUD stops offering the attraction purchase once OpenAttractionIndex reaches it. [Limit: >= 0]
    int MaxAttractionCount = 0;

    // Stored properties: every access reads or writes the store. A stored value no save could have
    // written (negative, past the list) reads clamped to the list.
    /// The highest opened attraction index; attractions 0 to it are open. [Limit: 0..count - 1]
    int OpenAttractionIndex() const;
    void SetOpenAttractionIndex(int value);
    /// The attraction in view; may lie past OpenAttractionIndex. [Limit: 0..count - 1]
    int CurrentAttractionIndex() const;
    void SetCurrentAttractionIndex(int value);

    game::Bus* Bus() const { return _bus.Get(); }
    const std::vector<platform::Ref<Attraction>>& AttractionsList() const { return _attractionsList; }
    /// The park exit as it stands (see _exit).
    game::Exit* ParkExit() const { return _exit.Get(); }

    /// Builds the park from the saved indices; runs on the park's first frame.
    void CreateAttractionPark();
    /// Opens one attraction: activates it, makes its exit the park exit, rebuilds the walkable surface.
    /// `start` plays no role.
    void CreateAttraction(int index, bool start);
    /// Opens the next attraction, if there is one, and frames it. Takes no coins: the purchase button
    /// has taken the price (the debug key O takes none).
    void BuyAttraction();
    /// Where a guest whose next attraction index is `index` walks: that attraction's entrance while it
    /// is open, else the park exit's exit point. [Units: m, world]
    glm::vec3 GetNextPoint(int index) const;
    /// The attraction at `index` if it is open, else nullptr.
    Attraction* GetAttractionByIndex(int index) const;
    /// Moves the view one attraction left (-1) or right (+1) and frames it; the switch buttons keep the
    /// index within the list.
    void ChangeAttraction(bool left);
    /// The attraction at CurrentAttractionIndex (nullptr for an empty list).
    Attraction* GetCurrentAttraction() const;
    /// Sets the bus active, shows it and starts its arrival.
    void ActivateBus();
    /// Plays the bus's finishing animation.
    void DeactivateBus();

    void RemapRefs(const platform::RefRemap& r) override;

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnDestroy() override;

private:
    /// The highest index of the list, or -1 for an empty list.
    int LastIndex() const { return static_cast<int>(_attractionsList.size()) - 1; }
    Attraction* AttractionAt(int index) const;
    void FrameCurrentAttraction(bool isStart);
};

}  // namespace game
