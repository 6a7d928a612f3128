// The per-frame spring of the browser's chrome: its constants and substeps.

#include "Core/Browser/DisplayFrameSpring.h"

#include <gtest/gtest.h>

using namespace vosk;

namespace {

// Pins the arithmetic behind the browser's springs: how response and damping factor become
// stiffness and damping, how a frame interval becomes a substep, and how eight substeps advance
// position and velocity.
struct ConstantsCase {
    double response;
    double dampingFactor;
    double stiffness;
    double damping;
};

TEST(DisplayFrameSpring, ConstantsFollowResponseAndDampingFactor)
{
    // With w = 2 * pi / response, stiffness is w squared and damping is the factor times w. A
    // response of 0.45 gives w = 13.963, so 194.955 and, with factor 1.5, 20.944.
    const ConstantsCase cases[] = {
        {0.30, 1.48, 438.6490844928604, 30.997047515419293},
        {0.24, 2.0, 685.3891945200944, 52.35987755982989},
        {0.45, 1.5, 194.9551486634935, 20.943951023931955},
    };
    for (const ConstantsCase& example : cases) {
        SCOPED_TRACE(example.response);
        const DisplayFrameSpring::Constants spring = DisplayFrameSpring::constants(example.response, example.dampingFactor);
        EXPECT_NEAR(spring.stiffness, example.stiffness, 1e-9);
        EXPECT_NEAR(spring.damping, example.damping, 1e-12);
    }
}

struct SubstepCase {
    double frameInterval;
    double substep;
};

TEST(DisplayFrameSpring, SubstepIsAnEighthOfTheFrameWithinItsBounds)
{
    // The interval is held between 1/240 and 1/30 s and then divided by eight, so even an interval
    // of 0 gives a usable step.
    const SubstepCase cases[] = {
        {1.0 / 120, 1.0 / 960},
        {1.0 / 60, 1.0 / 480},
        // 240 Hz and faster: a fixed 1/1920 s.
        {1.0 / 240, 1.0 / 1920},
        {1.0 / 1000, 1.0 / 1920},
        {0, 1.0 / 1920},
        // A stalled frame counts as 1/30 s.
        {1.0 / 30, 1.0 / 240},
        {0.5, 1.0 / 240},
    };
    for (const SubstepCase& example : cases) {
        SCOPED_TRACE(example.frameInterval);
        EXPECT_DOUBLE_EQ(DisplayFrameSpring::substep(example.frameInterval), example.substep);
    }
}

TEST(DisplayFrameSpring, EachSubstepMovesVelocityBeforePosition)
{
    double position = 10;
    double velocity = 0;
    // The last argument is the length of one substep, so this call covers 0.08 s. Without damping,
    // the first substep gives v = -10 and x = 9.9; moving the position first would leave x at 10.
    DisplayFrameSpring::advance(position, velocity, 0, {100, 0}, 0.01);
    // By hand: v += h(-k x), then x += h v, eight times over.
    double x = 10;
    double v = 0;
    for (int step = 0; step < 8; ++step) {
        v += 0.01 * (-100 * x);
        x += 0.01 * v;
    }
    EXPECT_DOUBLE_EQ(position, x);
    EXPECT_DOUBLE_EQ(velocity, v);
}

} // namespace
