/*
 * Checks a table of counts against their short text, where the fraction is cut rather than
 * rounded: 1999 gives 1.9K, not 2K, and from ten thousand up no decimal is shown.
 */
#include "Views/Formatting/CompactCountText.h"

#include <gtest/gtest.h>

TEST(CompactCountTextTest, ShortensThousandsMillionsAndBillionsWithoutRoundingUp)
{
    const struct {
        qint64 count;
        const char* text;
    } cases[] = {
        {0, "0"},         {1, "1"},          {999, "999"},       {1000, "1K"},     {1049, "1K"},
        {1234, "1.2K"},   {1999, "1.9K"},    {9999, "9.9K"},     {10'500, "10K"},  {999'999, "999K"},
        {1'000'000, "1M"}, {3'450'000, "3.4M"}, {2'000'000'000, "2B"}, {-5, "-5"},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(vosk::CompactCountText::of(entry.count), QString::fromUtf8(entry.text)) << entry.count;
}
