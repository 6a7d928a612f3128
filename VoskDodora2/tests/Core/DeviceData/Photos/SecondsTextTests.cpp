/*
 * Checks a table of seconds against their text: rounded to hundredths, with trailing zeros cut
 * down to one decimal, so 2.999 gives "3.0" and 59.95 stays whole.
 */
#include "Core/DeviceData/Photos/SecondsText.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

TEST(SecondsTextTests, RoundsToHundredthsAndShowsAtLeastOneDecimal)
{
    const std::vector<std::pair<double, const char*>> cases{
        {3, "3.0"},      {12.5, "12.5"}, {3.14159, "3.14"}, {0.005, "0.01"}, {-0.005, "-0.01"},
        {2.999, "3.0"}, {0, "0.0"},     {1.2, "1.2"},      {59.95, "59.95"}, {1234.567, "1234.57"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(secondsText(seconds), text) << seconds;
}

} // namespace
} // namespace vosk
