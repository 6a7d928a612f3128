/*
 * Puts pairs of current and measured heights through the rule that decides whether a new
 * measurement is taken, where an empty result means the current height stays.
 */
#include "Core/Workspace/ComposerAreaHeight.h"

#include <gtest/gtest.h>

#include <limits>

namespace vosk::composer_area_height_tests {
namespace {

struct Measurement {
    double current;
    double measured;
    std::optional<double> taken;
};

class ComposerAreaHeightTable : public ::testing::TestWithParam<Measurement> {};

TEST_P(ComposerAreaHeightTable, TakesOnlyAPositiveHeightMoreThanHalfAPointAway)
{
    const Measurement& measurement = GetParam();
    EXPECT_EQ(ComposerAreaHeight::taken(measurement.current, measurement.measured), measurement.taken)
        << measurement.current << " -> " << measurement.measured;
}

// The limit itself is excluded: from 64, a measured 64.5 is ignored and 64.75 is taken, and the
// same holds downwards. NaN compares false with every number, so a check for measured <= 0 alone
// would let it through.
INSTANTIATE_TEST_SUITE_P(Heights, ComposerAreaHeightTable,
    ::testing::Values(
        Measurement{0, 64, 64},
        Measurement{64, 0, std::nullopt},
        Measurement{64, -3, std::nullopt},
        Measurement{64, 64.5, std::nullopt},
        Measurement{64, 63.5, std::nullopt},
        Measurement{64, 64.25, std::nullopt},
        Measurement{64, 64.75, 64.75},
        Measurement{64, 63.25, 63.25},
        Measurement{64, 120, 120},
        Measurement{64, std::numeric_limits<double>::quiet_NaN(), std::nullopt}));

} // namespace
} // namespace vosk::composer_area_height_tests
