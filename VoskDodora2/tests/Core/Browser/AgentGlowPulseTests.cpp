/*
 * Checks that the glow depends on nothing but the given time and the reduced-motion flag.
 */
#include "Core/Browser/AgentGlowPulse.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

using duzudevi::Date;

TEST(AgentGlowPulseTest, PulsesWithAPeriodOf2Point6Seconds)
{
    struct Case {
        double seconds;
        double pulse;
    };
    // A moment of 2026, a whole number of periods after the reference date.
    const double base = 2.6 * 300'000'000;
    // The values follow a sine around 0.5: a quarter period, 0.65 s, gives 1 and three quarters,
    // 1.95 s, give 0. The cases offset by base check that the phase survives large times.
    const QList<Case> cases{
        {0, 0.5}, {0.65, 1}, {1.3, 0.5}, {1.95, 0}, {2.6, 0.5}, {base + 0.65, 1}, {base + 1.95, 0},
    };
    for (const Case& testCase : cases)
        EXPECT_NEAR(AgentGlowPulse::at(Date::fromSecondsSinceReference(testCase.seconds), false).pulse, testCase.pulse,
                    1e-6)
            << testCase.seconds;
}

TEST(AgentGlowPulseTest, TheLookFollowsThePulse)
{
    const AgentGlowPulse full = AgentGlowPulse::at(Date::fromSecondsSinceReference(0.65), false);
    EXPECT_NEAR(full.outset, 18, 1e-9);
    EXPECT_NEAR(full.blurRadius, 40, 1e-9);
    EXPECT_NEAR(full.opacity, 1, 1e-9);
    // At pulse 0 each value is at its lower end, and at 1, above, at its upper end.
    const AgentGlowPulse low = AgentGlowPulse::at(Date::fromSecondsSinceReference(1.95), false);
    EXPECT_NEAR(low.outset, 4, 1e-9);
    EXPECT_NEAR(low.blurRadius, 22, 1e-9);
    EXPECT_NEAR(low.opacity, 0.4, 1e-9);
}

TEST(AgentGlowPulseTest, ReducedMotionHoldsItSteady)
{
    for (const double seconds : {0.0, 0.65, 1.95, 1e9}) {
        const AgentGlowPulse steady = AgentGlowPulse::at(Date::fromSecondsSinceReference(seconds), true);
        EXPECT_DOUBLE_EQ(steady.pulse, 0.6);
        // The look is linear in the pulse: 4 + 14 * 0.6 = 12.4, and likewise 22 + 18 * 0.6 = 32.8
        // and 0.4 + 0.6 * 0.6 = 0.76.
        EXPECT_NEAR(steady.outset, 12.4, 1e-9);
        EXPECT_NEAR(steady.blurRadius, 32.8, 1e-9);
        EXPECT_NEAR(steady.opacity, 0.76, 1e-9);
    }
}

} // namespace
} // namespace vosk
