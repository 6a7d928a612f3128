/*
 * Checks how a balance of sips is put into words and numbers: the percentage left, the countdown
 * to a refill and the time of the refill. Times are fixed values, so the results do not depend on
 * when the tests run.
 */
#include "Account/SipsBalance.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace vosk::testing {

TEST(SipsBalance, PercentLeftNeverShowsEmptyOrFullWrongly)
{
    struct Case {
        qint64 sips;
        std::optional<qint64> daily;
        std::optional<int> percent;
    };
    // 1 of 1000 is 0.1 percent but shows 1, and 995 of 1000 is 99.5 but shows 99, so 0 and 100 are
    // kept for a truly empty or full balance. More than the daily amount is capped at 100; without
    // a daily amount, or with one of zero, there is no percentage.
    for (const Case& c : {Case{1, 1000, 1}, Case{995, 1000, 99}, Case{1000, 1000, 100}, Case{1200, 1000, 100},
                          Case{0, 1000, 0}, Case{420, 1000, 42}, Case{3, 100, 3}, Case{5, std::nullopt, std::nullopt},
                          Case{0, 0, std::nullopt}}) {
        EXPECT_EQ((SipsBalance{c.sips, c.daily, std::nullopt}.percentLeft()), c.percent) << c.sips;
    }
}

TEST(SipsBalance, CountdownIsCompactAndNeverNegative)
{
    const QDateTime now(QDate(2026, 3, 1), QTime(9, 0), QTimeZone::utc());
    struct Case {
        qint64 milliseconds;
        const char* text;
    };
    // Units are cut off, not rounded: 3599 seconds are still 59 minutes. 7500000 milliseconds are
    // 125 minutes, so 2h 5m.
    for (const Case& c : {Case{59900, "<1m"}, Case{-5000, "<1m"}, Case{60000, "1m"}, Case{3599000, "59m"},
                          Case{3600000, "1h 0m"}, Case{7500000, "2h 5m"}}) {
        EXPECT_EQ(SipsBalance::countdownText(now, now.addMSecs(c.milliseconds)), QString::fromLatin1(c.text)) << c.milliseconds;
    }
}

TEST(SipsBalance, RefillTimeShowsTheHourAloneOnTheFullHour)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QDateTime five(QDate(2026, 3, 1), QTime(17, 0));
    EXPECT_EQ((SipsBalance{10, 100, five}.refillTimeText(english)), QStringLiteral("5 PM"));
    EXPECT_EQ((SipsBalance{10, 100, five.addSecs(30 * 60)}.refillTimeText(english)), QStringLiteral("5:30 PM"));
    EXPECT_EQ((SipsBalance{10, 100, five}.refillTimeText(QLocale(QLocale::German, QLocale::Germany))), QStringLiteral("17"));
    // The time is 17:28:02, and the two seconds must not show.
    EXPECT_EQ((SipsBalance{10, 100, five.addSecs(28 * 60 + 2)}.refillTimeText(QLocale::c())), QStringLiteral("17:28"))
        << "a locale whose short time has seconds shows none";
    EXPECT_EQ((SipsBalance{10, 100, five}.refillTimeText(QLocale::c())), QStringLiteral("17"));
    // No text without a daily amount above zero or without a refill time.
    EXPECT_EQ((SipsBalance{10, std::nullopt, five}.refillTimeText(english)), std::nullopt);
    EXPECT_EQ((SipsBalance{10, 0, five}.refillTimeText(english)), std::nullopt);
    EXPECT_EQ((SipsBalance{10, 100, std::nullopt}.refillTimeText(english)), std::nullopt);
}

} // namespace vosk::testing
