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
    /// Set: `_hats` are shared descriptions (the walking guests'), and the worn one is made on this part
    /// when first worn; empty: `_hats` are the figure's own children, shown and hidden.
    platform::Ref<platform::SceneObject> _hatMount;
    /// The body renderer.
    platform::Ref<platform::MeshRenderer> _skin;

    int HatIndex() const { return _hatIndex; }

    /// Body material of guest level `level` (from the level table), then hat `hatIndex`.
    void UpdateBuyerByLevel(int level, int hatIndex);
    /// Hides every hat and shows hat `index` (untinted).
    void LoadHat(int index);
    void ActivateHat();
    /// The hat shown now (on the mount when the hats are descriptions), or nullptr.
    platform::SceneObject* WornHatObject() const;

    void RemapRefs(const platform::RefRemap& r) override;

private:
    int _hatIndex = 0;
    // The worn hat made from its description (only with a mount), and which one it is.
    platform::Ref<platform::SceneObject> _wornHat;
    int _wornHatIndex = -1;
};

}  // namespace game
