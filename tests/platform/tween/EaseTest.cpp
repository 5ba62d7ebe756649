/*
 * Checks EaseProgress in two passes: the ends of the curves with exact equality, then the shape
 * between them by sampling and by known points. Both passes walk kAll, so a curve missing from
 * that list gets neither.
 */
#include <gtest/gtest.h>

#include "platform/tween/Ease.h"

using namespace platform;

namespace {
constexpr Ease kAll[] = {Ease::Linear,   Ease::InQuad,    Ease::OutQuad, Ease::InOutQuad,
                         Ease::OutCubic, Ease::InOutSine, Ease::OutBack};
}

TEST(Ease, EveryCurveStartsAtZeroAndEndsExactlyOnOneEvenOutsideTheRange) {
    for (Ease e : kAll) {
        SCOPED_TRACE(static_cast<int>(e));
        EXPECT_EQ(EaseProgress(e, 0.0f), 0.0f);
        EXPECT_EQ(EaseProgress(e, 1.0f), 1.0f);
        // Input is clamped: -0.5 counts as 0 and 7 as 1.
        EXPECT_EQ(EaseProgress(e, -0.5f), 0.0f);
        EXPECT_EQ(EaseProgress(e, 7.0f), 1.0f);
    }
}

TEST(Ease, CurvesHaveTheirShape) {
    // Monotone curves never step back; only OutBack passes the end on its way.
    for (Ease e : kAll) {
        SCOPED_TRACE(static_cast<int>(e));
        float previous = 0.0f, highest = 0.0f;
        for (int i = 1; i <= 100; ++i) {
            const float v = EaseProgress(e, i / 100.0f);
            if (e != Ease::OutBack) {
                EXPECT_GE(v, previous);
            }
            highest = std::max(highest, v);
            previous = v;
        }
        if (e == Ease::OutBack) {
            // The overshoot must be clearly visible, over 5 percent, not a rounding error above 1.
            EXPECT_GT(highest, 1.05f);
        } else {
            EXPECT_LE(highest, 1.0f);
        }
    }
    struct Case {
        Ease ease;
        float t, expected;
    };
    // Worked by hand: InOutQuad at 0.25 is 2 * 0.25^2 = 0.125, and InOutSine there is (1 - cos
    // 45°) / 2 = 0.1464466.
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f},     {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},     {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f}, {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutSine, 0.5f, 0.5f},    {Ease::InOutSine, 0.25f, 0.1464466f},
    };
    for (const Case& c : cases) EXPECT_NEAR(EaseProgress(c.ease, c.t), c.expected, 1e-6f) << int(c.ease);
}
