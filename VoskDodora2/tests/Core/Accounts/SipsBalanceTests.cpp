/*
 * Checks how a balance of sips is turned into what a person reads: a percentage, a countdown, and
 * texts for the refill time. Most tests build a balance from the sips left, the daily allowance
 * and the refill time, then compare a text or number exactly. An allowance that is absent or zero
 * gives no percentage and no refill text, since there is nothing to measure against. The balance
 * can also hold named tiers, whose share is capped by the sips left in all.
 */
#include "Core/Accounts/SipsBalance.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace vosk::testing {

TEST(SipsBalance, PercentLeftNeverShowsEmptyOrFullWrongly)
{
    // One in 1000 is 0.1% and still reads 1, and 995 in 1000 is 99.5% and reads 99, so 0 and 100
    // are kept for a truly empty and a truly full balance. More sips than the allowance, 1200 of
    // 1000, stop at 100.
    struct Case {
        qint64 sips;
        std::optional<qint64> daily;
        std::optional<int> percent;
    };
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
    // Minutes are cut, not rounded: 3599000 ms is 59 minutes 59 seconds and reads 59m. From one
    // hour on the minutes stay even when they are zero. A moment already past reads like one less
    // than a minute away.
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
    // The two extra seconds make the time 17:28:02, so a text that kept them would differ from the
    // expected one.
    EXPECT_EQ((SipsBalance{10, 100, five.addSecs(28 * 60 + 2)}.refillTimeText(QLocale::c())), QStringLiteral("17:28"))
        << "a locale whose short time has seconds shows none";
    EXPECT_EQ((SipsBalance{10, 100, five}.refillTimeText(QLocale::c())), QStringLiteral("17"));
    EXPECT_EQ((SipsBalance{10, std::nullopt, five}.refillTimeText(english)), std::nullopt);
    EXPECT_EQ((SipsBalance{10, 0, five}.refillTimeText(english)), std::nullopt);
    EXPECT_EQ((SipsBalance{10, 100, std::nullopt}.refillTimeText(english)), std::nullopt);
}

} // namespace vosk::testing

namespace vosk::testing {

TEST(SipsBalance, TierSharesCountNoMoreThanWhatIsLeftInAll)
{
    struct Case {
        const char* name;
        qint64 sips;
        std::optional<qint64> daily;
        SipsBalance::LimitBalance tier;
        bool usedUp;
        std::optional<double> fraction;
        std::optional<int> percent;
    };
    // The share is the smaller of the tier's rest and the sips in all, divided by the tier's
    // limit: 30 sips against a rest of 100 and a limit of 200 give 30 / 200 = 0.15. With no daily
    // allowance, zero sips do not make the tier used up, so its percentage stays at 1. A limit of
    // 0 gives a fraction of 0.0 instead of a division.
    const Case cases[] = {
        {"half of the tier left", 500, 1000, {200, 100}, false, 0.5, 50},
        {"less left in all than in the tier", 30, 1000, {200, 100}, false, 0.15, 15},
        {"the tier spent", 500, 1000, {200, 0}, true, 0.0, 0},
        {"nothing left in all", 0, 1000, {200, 100}, true, 0.0, 0},
        {"nothing left, no daily allowance", 0, std::nullopt, {200, 100}, false, 0.0, 1},
        {"a sliver is never 0", 500, 1000, {1000, 1}, false, 0.001, 1},
        {"just short of full is never 100", 5000, 1000, {1000, 999}, false, 0.999, 99},
        {"more than the limit is full", 5000, 1000, {100, 150}, false, 1.0, 100},
        {"a tier without a limit", 500, 1000, {0, 5}, false, 0.0, 1},
        {"a spent tier without a limit", 500, 1000, {0, 0}, true, 0.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SipsBalance balance{c.sips, c.daily, std::nullopt, {{QStringLiteral("small"), c.tier}}};
        EXPECT_EQ(balance.isLimitUsedUp(QStringLiteral("small")), c.usedUp);
        ASSERT_TRUE(balance.fraction(QStringLiteral("small")).has_value());
        EXPECT_DOUBLE_EQ(*balance.fraction(QStringLiteral("small")), *c.fraction);
        EXPECT_EQ(balance.percentLeftForLimit(QStringLiteral("small")), c.percent);
        // A tier the balance does not hold is unknown, not spent: it has no share and is not used
        // up.
        EXPECT_FALSE(balance.isLimitUsedUp(QStringLiteral("other")));
        EXPECT_EQ(balance.fraction(QStringLiteral("other")), std::nullopt);
        EXPECT_EQ(balance.percentLeftForLimit(QStringLiteral("other")), std::nullopt);
    }
}

TEST(SipsBalance, ResetTextSaysTomorrowAndCountsDown)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QDateTime now(QDate(2026, 3, 1), QTime(9, 0));
    const QDateTime today(QDate(2026, 3, 1), QTime(17, 0));
    // This is 23 and a half hours after now, so "tomorrow" follows the calendar date and not a
    // full day's distance.
    const QDateTime tomorrow(QDate(2026, 3, 2), QTime(8, 30));
    EXPECT_EQ((SipsBalance{10, 100, today}.resetText(now, english)), QStringLiteral("Resets to 100% at 5:00 PM"));
    EXPECT_EQ((SipsBalance{10, 100, tomorrow}.resetText(now, english)),
              QStringLiteral("Resets to 100% tomorrow at 8:30 AM"));
    EXPECT_EQ((SipsBalance{10, 100, tomorrow}.resetTextWithCountdown(now, english)),
              QStringLiteral("Resets to 100% tomorrow at 8:30 AM (in 23h 30m)"));
    EXPECT_EQ((SipsBalance{10, std::nullopt, today}.resetText(now, english)), std::nullopt);
    EXPECT_EQ((SipsBalance{10, 0, today}.resetTextWithCountdown(now, english)), std::nullopt);
    EXPECT_EQ((SipsBalance{10, 100, std::nullopt}.resetTextWithCountdown(now, english)), std::nullopt);
}

} // namespace vosk::testing
