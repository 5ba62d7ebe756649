#include "game/guests/AttractionGuest.h"

#include <algorithm>

#include "game/core/GameData.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"

namespace game {

void AttractionGuest::RemapRefs(const platform::RefRemap& r) {
    r.Remap(_hats);
    r.Remap(_skin);
}

void AttractionGuest::UpdateBuyerByLevel(int level, int hatIndex) {
    if (const GameData* data = GameData::Instance; data && _skin)
        _skin->SetMaterial(data->GetLevelGuestInfo(std::max(level, 1) - 1).material);
    LoadHat(hatIndex);
}

void AttractionGuest::LoadHat(int index) {
    if (_hats.empty())
        return;
    for (const auto& hat : _hats) {
        if (hat)
            hat->SetActive(false);
    }
    // A seat's figure may carry fewer hats than the walking figure: a hat it lacks falls back to its
    // first, as the walking figure does for a stored index it lacks.
    _hatIndex = (index >= 0 && index < static_cast<int>(_hats.size())) ? index : 0;
    ActivateHat();
}

void AttractionGuest::ActivateHat() {
    if (_hatIndex < 0 || _hatIndex >= static_cast<int>(_hats.size()))
        return;
    if (platform::SceneObject* hat = _hats[static_cast<std::size_t>(_hatIndex)].Get())
        hat->SetActive(true);
}

}  // namespace game
