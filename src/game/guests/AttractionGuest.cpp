#include "game/guests/AttractionGuest.h"

#include <algorithm>

#include "game/core/GameData.h"
#include "game/guests/WornHat.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"

namespace game {

void AttractionGuest::RemapRefs(const platform::RefRemap& r) {
    r.Remap(_hats);
    r.Remap(_hatMount);
    r.Remap(_skin);
    r.Remap(_wornHat);
}

void AttractionGuest::UpdateBuyerByLevel(int level, int hatIndex) {
    if (const GameData* data = GameData::Instance; data && _skin)
        _skin->SetMaterial(data->GetLevelGuestInfo(std::max(level, 1) - 1).material);
    LoadHat(hatIndex);
}

void AttractionGuest::LoadHat(int index) {
    if (_hats.empty())
        return;
    if (!_hatMount) {
        for (const auto& hat : _hats) {
            if (hat)
                hat->SetActive(false);
        }
    }
    // A seat's figure may carry fewer hats than the walking figure: a hat it lacks falls back to its
    // first, as the walking figure does for a stored index it lacks.
    _hatIndex = (index >= 0 && index < static_cast<int>(_hats.size())) ? index : 0;
    ActivateHat();
}

void AttractionGuest::ActivateHat() {
    if (_hatIndex < 0 || _hatIndex >= static_cast<int>(_hats.size()))
        return;
    platform::SceneObject* mount = _hatMount.Get();
    if (!mount) {
        if (platform::SceneObject* hat = _hats[static_cast<std::size_t>(_hatIndex)].Get())
            hat->SetActive(true);
        return;
    }
    // Only the worn hat exists on the seated figure: made from its description when a rider first wears
    // it here, and made again only when a rider with another hat sits down (the old one goes). The
    // descriptions are untinted, as the seated figure's hat is.
    WearHat(GetWorld(), _wornHat, _wornHatIndex, _hatIndex, _hats[static_cast<std::size_t>(_hatIndex)].Get(),
            *mount);
    if (platform::SceneObject* hat = _wornHat.Get())
        hat->SetActive(true);
}

platform::SceneObject* AttractionGuest::WornHatObject() const {
    if (_hatIndex < 0 || _hatIndex >= static_cast<int>(_hats.size()))
        return nullptr;
    if (_hatMount)
        return _wornHatIndex == _hatIndex ? _wornHat.Get() : nullptr;
    return _hats[static_cast<std::size_t>(_hatIndex)].Get();
}

}  // namespace game
