#include "game/hud/MoneySpend.h"

#include "game/core/HudHooks.h"
#include "game/hud/MoneySpendCount.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"

namespace game {

void MoneySpend::OnCreate() {
    platform::RegisterInstance(Instance, this);
    Hud(GetWorld()).ShowMoney.Set([this](platform::SceneObject& point, int amount) {
        ShowMoney(point, amount);
    });
}

void MoneySpend::OnDestroy() {
    if (Instance == this)
        Hud(GetWorld()).ShowMoney.Clear();
    platform::ClearInstance(Instance, this);
}

void MoneySpend::ShowMoney(platform::SceneObject& point, int price) {
    MoneySpendCount* original = _moneySpendCount.Get();
    platform::World& world = GetWorld();
    platform::Camera* camera = platform::Camera::Main(world);
    if (!original || !camera)
        return;
    const glm::vec3 screen = camera->WorldToScreenPoint(point.GetTransform().Position());
    // Behind the camera x and y mean nothing: a popup there would show mirrored across the screen.
    if (!(screen.z > 0.0f))
        return;
    platform::SceneObject& copy = world.Instantiate(original->Object(), &Object());
    copy.SetActive(true);
    // The canvas maps one world unit to one screen pixel, so the world position is the screen position.
    copy.GetTransform().SetPosition({screen.x, screen.y, 0.0f});
    if (auto* popup = copy.GetComponent<MoneySpendCount>())
        popup->Play(price);
    ++_popupsShown;
}

void MoneySpend::RemapRefs(const platform::RefRemap& r) {
    r.Remap(_moneySpendCount);
}

}  // namespace game
