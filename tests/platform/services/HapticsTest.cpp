/*
 * Checks that the Haptics system records impacts by kind and passes them to a device when one is
 * installed. Play is called on a fresh World's system each time, and the results are read from its
 * counters, its last impact and a fake device's list.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/World.h"
#include "platform/services/Haptics.h"

using namespace platform;

namespace {
// The system takes ownership of the device, so the calls go to a list the test owns. That list
// must outlive the last Play.
struct FakeDevice : HapticsDevice {
    std::vector<std::pair<HapticImpact, bool>>* played;
    explicit FakeDevice(std::vector<std::pair<HapticImpact, bool>>* p) : played(p) {}
    void Play(HapticImpact impact, bool fallback) override { played->emplace_back(impact, fallback); }
};
}  // namespace

TEST(Haptics, CountsEachKindAndRemembersTheLast) {
    World w;
    Haptics& h = w.GetSystem<Haptics>();
    EXPECT_FALSE(h.LastImpact().has_value());
    h.Play(HapticImpact::Medium, false);
    h.Play(HapticImpact::Medium, false);
    h.Play(HapticImpact::Heavy, false);
    h.Play(HapticImpact::Light, true);
    EXPECT_EQ(h.Count(HapticImpact::Light), 1u);
    EXPECT_EQ(h.Count(HapticImpact::Medium), 2u);
    EXPECT_EQ(h.Count(HapticImpact::Heavy), 1u);
    EXPECT_EQ(h.TotalCount(), 4u);
    EXPECT_EQ(h.LastImpact(), HapticImpact::Light);
    // The flag belongs to the latest call only; the three before it passed false.
    EXPECT_TRUE(h.LastFallbackToVibration());
}

TEST(Haptics, InstalledDeviceGetsEveryImpactWithItsFallbackFlag) {
    World w;
    Haptics& h = w.GetSystem<Haptics>();
    h.Play(HapticImpact::Light, false);  // before the device: counted only
    std::vector<std::pair<HapticImpact, bool>> played;
    h.SetDevice(std::make_unique<FakeDevice>(&played));
    h.Play(HapticImpact::Heavy, false);
    h.Play(HapticImpact::Medium, true);
    // The earlier Light impact is missing because installing a device does not replay what came
    // before.
    EXPECT_EQ(played, (std::vector<std::pair<HapticImpact, bool>>{{HapticImpact::Heavy, false},
                                                                  {HapticImpact::Medium, true}}));
    EXPECT_EQ(h.TotalCount(), 3u);  // the device does not take the record away
}

TEST(Haptics, UnknownKindIsIgnored) {
    World w;
    Haptics& h = w.GetSystem<Haptics>();
    // 7 matches none of the three kinds used here, and it must leave both the total and the last
    // impact untouched.
    h.Play(static_cast<HapticImpact>(7), false);
    EXPECT_EQ(h.TotalCount(), 0u);
    EXPECT_FALSE(h.LastImpact().has_value());
}
