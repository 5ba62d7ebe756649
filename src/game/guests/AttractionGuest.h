#pragma once
// The seated figure a seat shows while a guest rides, dressed in the guest's level material and hat.
#include <vector>

#include "platform/core/Component.h"

namespace platform {
class MeshRenderer;
}

namespace game {

class AttractionGuest : public platform::Component {
    PARKLOOP_COMPONENT(AttractionGuest)
public:
    // Designer values.
    std::vector<platform::Ref<platform::SceneObject>> _hats;
    /// The body renderer.
    platform::Ref<platform::MeshRenderer> _skin;

    int HatIndex() const { return _hatIndex; }

    /// Body material of guest level `level` (from the level table), then hat `hatIndex`.
    void UpdateBuyerByLevel(int level, int hatIndex);
    /// Hides every hat and shows hat `index` (untinted).
    void LoadHat(int index);
    void ActivateHat();

    void RemapRefs(const platform::RefRemap& r) override;

private:
    int _hatIndex = 0;
};

}  // namespace game
