// The controller rumble behind the haptics interface: three impacts a player can tell apart, and no
// controller at all is no trouble.
#include <gtest/gtest.h>

#include "frontend/ControllerHaptics.h"
#include "platform/core/World.h"
#include "platform/services/Haptics.h"

namespace frontend {
namespace {

using platform::HapticImpact;

TEST(ControllerHaptics, ImpactsGrowInStrengthAndLengthFromLightToHeavy) {
    const Rumble light = RumbleFor(HapticImpact::Light);
    const Rumble medium = RumbleFor(HapticImpact::Medium);
    const Rumble heavy = RumbleFor(HapticImpact::Heavy);
    EXPECT_GT(light.Milliseconds, 0u);
    EXPECT_LT(light.Low, medium.Low);
    EXPECT_LT(medium.Low, heavy.Low);
    EXPECT_LT(light.High, medium.High);
    EXPECT_LT(medium.High, heavy.High);
    EXPECT_LT(light.Milliseconds, medium.Milliseconds);
    EXPECT_LT(medium.Milliseconds, heavy.Milliseconds);
}

TEST(ControllerHaptics, WithoutAControllerImpactsAreOnlyCounted) {
    // The machines that run the tests have no game controller: every impact goes nowhere, quietly.
    platform::World world;
    auto& haptics = world.GetSystem<platform::Haptics>();
    haptics.SetDevice(std::make_unique<ControllerHaptics>());
    ASSERT_TRUE(haptics.HasDevice());
    haptics.Play(HapticImpact::Light, false);
    haptics.Play(HapticImpact::Heavy, false);
    EXPECT_EQ(haptics.TotalCount(), 2u);
    EXPECT_EQ(haptics.Count(HapticImpact::Heavy), 1u);
    haptics.SetDevice(nullptr);
}

}  // namespace
}  // namespace frontend
