/*
 * Compares the words for a date with a table of offsets from one fixed moment, so the results
 * don't depend on the clock. Units are cut, not rounded: 20 days read as 2 weeks, and one second
 * short of a day as 23 hours.
 */
#include "Views/Formatting/RelativeDateText.h"

#include <gtest/gtest.h>

#include <limits>

namespace vosk::testing {
namespace {

using duzudevi::Date;

const Date relativeNow = Date::fromSecondsSinceReference(800'000'000);
constexpr double day = 86400;

TEST(RelativeDateTextTest, NamesTheLargestWholeUnit)
{
    const struct {
        double secondsAgo;
        const char* text;
    } cases[] = {
        {0, "now"},
        {0.9, "now"},
        {1, "1 second ago"},
        {59, "59 seconds ago"},
        {60, "1 minute ago"},
        {125, "2 minutes ago"},
        {3600, "1 hour ago"},
        {3 * 3600 + 59, "3 hours ago"},
        {day - 1, "23 hours ago"},
        {day, "yesterday"},
        {2 * day - 1, "yesterday"},
        {2 * day, "2 days ago"},
        {7 * day, "last week"},
        {20 * day, "2 weeks ago"},
        {30 * day, "last month"},
        {95 * day, "3 months ago"},
        {365 * day, "last year"},
        {4 * 365 * day, "4 years ago"},
        {-1, "in 1 second"},
        {-2 * 3600, "in 2 hours"},
        {-day, "tomorrow"},
        {-7 * day, "next week"},
        {-3 * 30 * day, "in 3 months"},
        {-365 * day, "next year"},
    };
    // secondsAgo is negated before it is added, so positive entries lie in the past and -day
    // becomes tomorrow.
    for (const auto& c : cases)
        EXPECT_EQ(RelativeDateText::named(relativeNow.addingSeconds(-c.secondsAgo), relativeNow), QLatin1String(c.text))
            << c.secondsAgo;
}

TEST(RelativeDateTextTest, ADateBeyondReckoningReadsAsNowOrFarOff)
{
    // NaN fails every ordered comparison, so range checks alone can't place it.
    EXPECT_EQ(RelativeDateText::named(Date::fromSecondsSinceReference(std::numeric_limits<double>::quiet_NaN()), relativeNow),
              QStringLiteral("now"));
    // The number of years is far beyond a 64-bit integer, so only the ending is checked.
    EXPECT_TRUE(RelativeDateText::named(Date::fromSecondsSinceReference(-1e300), relativeNow).endsWith(QStringLiteral(" years ago")));
}

} // namespace
} // namespace vosk::testing
