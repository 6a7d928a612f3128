#include "Core/WorkspaceRuntime/CaptureFlash.h"

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::capture_flash_tests {
namespace {

using CaptureFlash::Seconds;

struct FlashCase {
    double seconds;
    double low;
    double high;
};

class FlashTimeline : public ::testing::TestWithParam<FlashCase> {};

TEST_P(FlashTimeline, RisesFastHoldsThenFadesSlowly)
{
    const double opacity = CaptureFlash::opacity(Seconds(GetParam().seconds));
    EXPECT_GE(opacity, GetParam().low) << GetParam().seconds;
    EXPECT_LE(opacity, GetParam().high) << GetParam().seconds;
}

INSTANTIATE_TEST_SUITE_P(Table, FlashTimeline,
    ::testing::Values(FlashCase{-0.01, 0, 0}, FlashCase{0, 0, 0},
        // The ease-out is past half way at half the rise.
        FlashCase{0.04, 0.41, 0.82}, FlashCase{0.08, 0.82, 0.82}, FlashCase{0.1, 0.82, 0.82},
        FlashCase{0.11, 0.82, 0.82},
        // Half way through the fade, more than half of it is gone.
        FlashCase{0.49, 0.0, 0.41}, FlashCase{0.86, 0.0, 0.01}, FlashCase{0.87, 0, 0}, FlashCase{2, 0, 0}));

TEST(CaptureFlash, NeverRisesAgainWhileFading)
{
    double last = CaptureFlash::opacity(CaptureFlash::fadeDelay);
    for (double seconds = 0.115; seconds < 0.9; seconds += 0.005) {
        const double opacity = CaptureFlash::opacity(Seconds(seconds));
        EXPECT_LE(opacity, last) << seconds;
        last = opacity;
    }
    EXPECT_FALSE(CaptureFlash::isOver(Seconds(0.869)));
    EXPECT_TRUE(CaptureFlash::isOver(Seconds(0.87)));
}

} // namespace
} // namespace vosk::capture_flash_tests
