#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "platform/core/World.h"
#include "platform/services/Random.h"
#include "platform/services/RandomMapping.h"

using namespace platform;

namespace {
std::vector<int> Draw(Random& r, int n, int lo, int hi) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i) out.push_back(r.Range(lo, hi));
    return out;
}
}  // namespace

TEST(Random, SameSeedGivesSameSequenceAndSeedRestartsIt) {
    World a, b;
    Random& ra = a.GetSystem<Random>();
    Random& rb = b.GetSystem<Random>();
    EXPECT_EQ(&ra, &a.GetSystem<Random>());
    // Unseeded worlds agree too: a run without --seed is still reproducible.
    EXPECT_EQ(Draw(ra, 20, 0, 1000), Draw(rb, 20, 0, 1000));

    ra.Seed(77);
    const std::vector<int> first = Draw(ra, 50, -5, 500);
    ra.Seed(77);
    EXPECT_EQ(Draw(ra, 50, -5, 500), first);
    rb.Seed(78);
    EXPECT_NE(Draw(rb, 50, -5, 500), first);
}

TEST(Random, SequenceIsPinnedAcrossStandardLibraries) {
    // The mapping from engine draws to numbers is our own, so these values hold on every platform; if
    // this fails, seeded replays and bug-report runs recorded elsewhere no longer reproduce.
    World w;
    Random& r = w.GetSystem<Random>();
    r.Seed(12345);
    const std::vector<int> ints = Draw(r, 8, 0, 100);
    const float f1 = r.Range(0.0f, 1.0f);
    const float f2 = r.Range(-10.0f, 10.0f);
    EXPECT_EQ(ints, (std::vector<int>{46, 21, 85, 54, 96, 45, 8, 36}));
    EXPECT_FLOAT_EQ(f1, 0.469343334f);
    EXPECT_FLOAT_EQ(f2, -5.85694885f);
}

TEST(Random, IntegerRangeIsHalfOpenAndCoversEveryValue) {
    World w;
    Random& r = w.GetSystem<Random>();
    struct Case {
        int lo, hi;
    };
    for (Case c : {Case{0, 1}, Case{0, 2}, Case{10, 15}, Case{-100, 100}, Case{-3, 0}}) {
        std::vector<int> seen(static_cast<std::size_t>(c.hi - c.lo), 0);
        for (int i = 0; i < 4000; ++i) {
            const int v = r.Range(c.lo, c.hi);
            ASSERT_GE(v, c.lo) << c.lo << ".." << c.hi;
            ASSERT_LT(v, c.hi) << c.lo << ".." << c.hi;
            ++seen[static_cast<std::size_t>(v - c.lo)];
        }
        for (std::size_t k = 0; k < seen.size(); ++k)
            EXPECT_GT(seen[k], 0) << "value " << c.lo + static_cast<int>(k) << " never drawn";
    }
}

TEST(Random, EmptyIntegerRangeReturnsItsMinimum) {
    World w;
    Random& r = w.GetSystem<Random>();
    EXPECT_EQ(r.Range(5, 5), 5);
    EXPECT_EQ(r.Range(5, 2), 5);
    EXPECT_EQ(r.Range(INT_MAX, INT_MIN), INT_MAX);
}

TEST(Random, WidestIntegerRangeDoesNotOverflow) {
    World w;
    Random& r = w.GetSystem<Random>();
    bool negative = false, positive = false;
    for (int i = 0; i < 200; ++i) {
        const int v = r.Range(INT_MIN, INT_MAX);
        EXPECT_LT(v, INT_MAX);
        negative |= v < 0;
        positive |= v > 0;
    }
    EXPECT_TRUE(negative && positive);
}

TEST(Random, IntegersAreEvenlySpread) {
    World w;
    Random& r = w.GetSystem<Random>();
    r.Seed(3);
    constexpr int kBins = 10, kDraws = 100000;
    std::vector<int> bins(kBins, 0);
    for (int i = 0; i < kDraws; ++i) ++bins[static_cast<std::size_t>(r.Range(0, kBins))];
    double chi2 = 0.0;
    const double expected = static_cast<double>(kDraws) / kBins;
    for (int b : bins) chi2 += (b - expected) * (b - expected) / expected;
    // 9 degrees of freedom: 27.9 is the 0.1 % tail. The seed is fixed, so this is not flaky.
    EXPECT_LT(chi2, 27.9);
}

TEST(RandomMapping, DrawsInTheBiasedTailAreRejected) {
    // With span 3, 2^64 mod 3 = 1: the draw 0 would make remainder 0 one draw more likely than 1 and 2.
    std::vector<std::uint64_t> draws{0, 5};
    std::size_t next = 0;
    auto source = [&] { return draws[next++]; };
    EXPECT_EQ(random_mapping::BelowUnbiased(3, source), 2u);
    EXPECT_EQ(next, 2u);

    // A span just above 2^63 rejects almost half of all draws.
    const std::uint64_t span = (std::uint64_t{1} << 63) + 1;
    draws = {(std::uint64_t{1} << 63) - 2, (std::uint64_t{1} << 63) + 4};
    next = 0;
    EXPECT_EQ(random_mapping::BelowUnbiased(span, source), 3u);
    EXPECT_EQ(next, 2u);

    // A power of two has no tail: the first draw is always used.
    draws = {0};
    next = 0;
    EXPECT_EQ(random_mapping::BelowUnbiased(8, source), 0u);
}

TEST(RandomMapping, UnitFloatReachesBothEnds) {
    EXPECT_EQ(random_mapping::UnitClosed(0), 0.0f);
    EXPECT_EQ(random_mapping::UnitClosed(~std::uint64_t{0}), 1.0f);
    const float mid = random_mapping::UnitClosed(std::uint64_t{1} << 63);
    EXPECT_NEAR(mid, 0.5f, 1e-6f);
}

TEST(Random, FloatRangeIsClosedAndFollowsItsBounds) {
    World w;
    Random& r = w.GetSystem<Random>();
    struct Case {
        float lo, hi;
    };
    for (Case c : {Case{2.0f, 5.0f}, Case{-1.0f, 1.0f}, Case{5.0f, 2.0f}, Case{0.0f, 1e-6f}}) {
        const float lo = std::min(c.lo, c.hi), hi = std::max(c.lo, c.hi);
        double sum = 0.0;
        for (int i = 0; i < 5000; ++i) {
            const float v = r.Range(c.lo, c.hi);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            sum += v;
        }
        EXPECT_NEAR(sum / 5000.0, (static_cast<double>(lo) + hi) / 2.0, (hi - lo) * 0.03);
    }
    EXPECT_EQ(r.Range(3.5f, 3.5f), 3.5f);
}
