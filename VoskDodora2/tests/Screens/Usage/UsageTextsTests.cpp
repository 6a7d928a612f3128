/*
 * Pins the exact wording and rounding of the usage texts: token counts, window titles, reset times
 * and percentages. The functions are called directly with a given locale and a given "now", so the
 * results depend on neither the machine's language nor its clock. The tables put inputs on both
 * sides of each boundary, which is where a change in rounding shows first.
 */
#include "Screens/Usage/UsageTexts.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <limits>

namespace UsageTexts = vosk::UsageTexts;

namespace {

// A named locale, because the decimal mark and the AM/PM form of the times come from it.
const QLocale english(QLocale::English, QLocale::UnitedStates);

} // namespace

TEST(UsageTextsTest, TokenCountsRoundBeforeTheyChooseTheirUnit)
{
    struct Case {
        qint64 tokens;
        const char* text;
    };
    // Thousands keep one decimal, millions two, and trailing zeros are dropped. 999,949 rounds to
    // 999.9k, while 999,950 would round to 1000.0k and so moves up to 1M. Choosing the unit before
    // rounding would print "1000k" there.
    const Case cases[] = {
        {0, "0"},
        {950, "950"},
        {999, "999"},
        {1000, "1k"},
        {1049, "1k"},
        {1050, "1.1k"},
        {217'600, "217.6k"},
        {272'000, "272k"},
        {999'949, "999.9k"},
        {999'950, "1M"},
        {999'999, "1M"},
        {1'000'000, "1M"},
        {1'050'000, "1.05M"},
        {1'500'000, "1.5M"},
        {872'000, "872k"},
        {12'345'678, "12.35M"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UsageTexts::tokenCountText(c.tokens, english), QString::fromUtf8(c.text)) << c.tokens;
    EXPECT_EQ(UsageTexts::tokenCountText(217'600, QLocale(QLocale::German, QLocale::Germany)), QStringLiteral("217,6k"));
}

TEST(UsageTextsTest, WindowTitlesNameTheirLength)
{
    EXPECT_EQ(UsageTexts::windowTitle(5 * 3600), QStringLiteral("5-hour limit"));
    EXPECT_EQ(UsageTexts::windowTitle(7 * 86400), QStringLiteral("Weekly limit"));
    // Lengths are in seconds. These two get the short unit form, unlike the five hours and the
    // week above.
    EXPECT_EQ(UsageTexts::windowTitle(3600), QStringLiteral("1h limit"));
    EXPECT_EQ(UsageTexts::windowTitle(1800), QStringLiteral("30m limit"));
}

TEST(UsageTextsTest, ResetTextsCountDownWithinADayAndNameTheDayBeyond)
{
    // Wednesday 2026-12-16, 10:00 UTC.
    const QDateTime now(QDate(2026, 12, 16), QTime(10, 0), QTimeZone::utc());
    // Reset times are seconds since the epoch held as a double, so the table can also carry
    // fractions, NaN and infinity.
    const double nowSeconds = double(now.toSecsSinceEpoch());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        double resetAt;
        std::optional<QString> text;
    };
    // Minutes are cut off, not rounded: 59.9 s still reads 0 min and 3599 s reads 59 min. A time
    // already past is held at 0. From 86,400 s on, the weekday and time replace the countdown:
    // nine years of 365 days are 3285 days, 469 weeks and 2 days, so Wednesday becomes Friday. No
    // text comes back for eleven years ahead, NaN or infinity.
    const Case cases[] = {
        {"past", nowSeconds - 500, QStringLiteral("Resets in 0 min")},
        {"now", nowSeconds, QStringLiteral("Resets in 0 min")},
        {"59 s", nowSeconds + 59.9, QStringLiteral("Resets in 0 min")},
        {"59 min 59 s", nowSeconds + 3599, QStringLiteral("Resets in 59 min")},
        {"an hour", nowSeconds + 3600, QStringLiteral("Resets in 1 hr 0 min")},
        {"61 min", nowSeconds + 3660, QStringLiteral("Resets in 1 hr 1 min")},
        {"a second short of a day", nowSeconds + 86399, QStringLiteral("Resets in 23 hr 59 min")},
        {"a day", nowSeconds + 86400, QStringLiteral("Resets Thu 10:00 AM")},
        {"25 hours", nowSeconds + 25 * 3600 + 30 * 60, QStringLiteral("Resets Thu 11:30 AM")},
        {"nine years", nowSeconds + 9 * 365 * 86400.0, QStringLiteral("Resets Fri 10:00 AM")},
        {"eleven years", nowSeconds + 11 * 365 * 86400.0, std::nullopt},
        {"huge", 1e300, std::nullopt},
        {"far past", -1e300, QStringLiteral("Resets in 0 min")},
        {"not a number", nan, std::nullopt},
        {"infinite", infinity, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UsageTexts::windowResetText(c.resetAt, now, english), c.text) << c.name;
}

TEST(UsageTextsTest, SharesReadAsWholePercentagesAndTurnRedOnlyAboveNinetyPercent)
{
    // Halves round up: 95.5 gives 96 and 42.5 gives 43, while 0.4 falls to 0.
    EXPECT_EQ(UsageTexts::wholePercent(0.955), 96);
    EXPECT_EQ(UsageTexts::wholePercent(0.425), 43);
    EXPECT_EQ(UsageTexts::wholePercent(0.004), 0);
    EXPECT_FALSE(UsageTexts::isAlarming(0.9));
    EXPECT_TRUE(UsageTexts::isAlarming(0.9001));
    struct Case {
        double percent;
        double share;
    };
    // Percentages become shares held between 0 and 1, so 120 gives 1 and -5 gives 0. NaN counts as
    // nothing used.
    const Case cases[] = {{12.5, 0.125}, {120, 1}, {-5, 0}, {std::numeric_limits<double>::quiet_NaN(), 0}, {90, 0.9}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(UsageTexts::windowUsedShare(c.percent), c.share) << c.percent;
}
