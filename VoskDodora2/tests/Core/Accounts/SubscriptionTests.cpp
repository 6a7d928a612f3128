/*
 * Checks the path from a subscription answer in JSON to what is shown of it: decoding the plan,
 * deciding whether it is in force, and reading and formatting the end of its period. Credits are
 * also converted to whole sips. The date tests change the process-wide default locale, because the
 * formatted date follows it, and put the former one back afterwards.
 */
#include "Core/Accounts/PlanDates.h"
#include "Core/Accounts/Sips.h"
#include "Core/Accounts/Subscription.h"
#include "Json/JsonDecodeError.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace vosk {
namespace {

TEST(SubscriptionTests, ReadsSnakeAndCamelCaseKeysAndNullAsNoPlan)
{
    const std::optional<Subscription> snake = Subscription::decodeAnswer(
        R"({"plan_name":"Pro","credits_per_cycle":20,"status":"active",)"
        R"("current_period_end":"2026-04-01T00:00:00.123456Z","management_action":"stripe"})");
    ASSERT_TRUE(snake);
    EXPECT_EQ(snake->planName, QStringLiteral("Pro"));
    EXPECT_EQ(snake->creditsPerCycle, 20.0);
    EXPECT_EQ(snake->currentPeriodEnd, QStringLiteral("2026-04-01T00:00:00.123456Z"));
    // A key left out of the answer leaves its field unset and is no decoding error.
    EXPECT_EQ(snake->currentPeriodStart, std::nullopt);
    EXPECT_EQ(snake->managementAction, QStringLiteral("stripe"));

    const std::optional<Subscription> camel = Subscription::decodeAnswer(
        R"({"planName":"Pro","creditsPerCycle":20,"status":"active",)"
        R"("currentPeriodEnd":"2026-04-01T00:00:00.123456Z","managementAction":"stripe"})");
    EXPECT_EQ(camel, snake);

    // A JSON null is a valid answer that means no plan, while empty input is not JSON and throws.
    // A number sent as text is refused too, not converted.
    EXPECT_EQ(Subscription::decodeAnswer("null"), std::nullopt);
    EXPECT_THROW(Subscription::decodeAnswer({}), duzudevi::JsonDecodeError);
    EXPECT_THROW(Subscription::decodeAnswer(R"({"plan_name":"Pro","credits_per_cycle":"20","status":"active",)"
                                            R"("management_action":"x"})"),
                 duzudevi::JsonDecodeError);
}

TEST(SubscriptionTests, OnlyPlansInForceAreCurrent)
{
    Subscription plan;
    for (const char* status : {"active", "trialing", "past_due", "incomplete", "grace_period", "billing_retry"}) {
        plan.status = QString::fromLatin1(status);
        EXPECT_TRUE(plan.isCurrent()) << status;
    }
    // The status is compared with its case, so "Active" is not in force although "active" is.
    for (const char* status : {"canceled", "ended", "Active", ""}) {
        plan.status = QString::fromLatin1(status);
        EXPECT_FALSE(plan.isCurrent()) << status;
    }
}

TEST(SipsTests, RoundsUpWholeSipsWithoutCountingDivisionNoise)
{
    // In doubles 0.07 * 100 comes out slightly above 7, and a bare round-up would give 8. The
    // tolerance has to stay tiny, because 0.0000001 credits are 0.00001 sips and must still count
    // as 1. Negative credits give 0.
    const std::pair<double, qint64> cases[] = {
        {0.07, 7}, {1.234, 124}, {0.01 + 0.02 + 0.04, 7}, {0.0, 0}, {-3.5, 0}, {0.0000001, 1}, {12.0, 1200},
    };
    for (const auto& [credits, sips] : cases)
        EXPECT_EQ(Sips::fromCredits(credits), sips) << credits;
}

TEST(PlanDatesTests, PeriodEndDropsFractionalSecondsAndRefusesOtherForms)
{
    Subscription plan;
    EXPECT_EQ(PlanDates::periodEnd(plan), std::nullopt);
    plan.currentPeriodEnd = QStringLiteral("2026-04-01T00:00:00.123456Z");
    EXPECT_EQ(PlanDates::periodEnd(plan), QDateTime(QDate(2026, 4, 1), QTime(0, 0), Qt::UTC));
    // Two o'clock at an offset of two hours is midnight UTC, so the offset must be applied and not
    // dropped.
    plan.currentPeriodEnd = QStringLiteral("2026-04-01T02:00:00+02:00");
    EXPECT_EQ(PlanDates::periodEnd(plan), QDateTime(QDate(2026, 4, 1), QTime(0, 0), Qt::UTC));
    // The refused forms are a date alone, a space in place of the T, a time without an offset,
    // which names no definite moment, and plain words.
    for (const char* text : {"2026-04-01", "2026-04-01 00:00:00Z", "2026-04-01T00:00:00", "soon"}) {
        plan.currentPeriodEnd = QString::fromLatin1(text);
        EXPECT_EQ(PlanDates::periodEnd(plan), std::nullopt) << text;
    }
}

class UnitedStatesEnglish {
public:
    UnitedStatesEnglish() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~UnitedStatesEnglish() { QLocale::setDefault(m_previous); }
    UnitedStatesEnglish(const UnitedStatesEnglish&) = delete;
    UnitedStatesEnglish& operator=(const UnitedStatesEnglish&) = delete;

private:
    // A default-constructed QLocale takes the default in force at that moment. Members are
    // initialised before the constructor's body runs, so this holds the locale from before the
    // switch, and the destructor can restore it.
    QLocale m_previous;
};

TEST(PlanDatesTests, NamesTheYearOnlyOutsideTheCurrentOne)
{
    UnitedStatesEnglish english;
    // The year comes from the clock because the formatter compares with the current year; a fixed
    // one would make the test fail once that year is over.
    const int year = QDate::currentDate().year();
    // Midday keeps the day the same in every time zone a test machine uses.
    const QDateTime thisYear(QDate(year, 3, 5), QTime(12, 0), Qt::LocalTime);
    EXPECT_EQ(PlanDates::formattedDate(thisYear), QStringLiteral("March 5"));
    const QDateTime nextYear(QDate(year + 1, 3, 5), QTime(12, 0), Qt::LocalTime);
    EXPECT_EQ(PlanDates::formattedDate(nextYear), QStringLiteral("March 5, %1").arg(year + 1));
}

TEST(PlanDatesTests, FollowsThePersonsLanguage)
{
    // Must be read before the default changes. The check below does not end the test when it
    // fails, so the restoring line is still reached.
    QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QDateTime date(QDate(QDate::currentDate().year(), 3, 5), QTime(12, 0), Qt::LocalTime);
    EXPECT_EQ(PlanDates::formattedDate(date), QStringLiteral("5. März"));
    QLocale::setDefault(previous);
}

} // namespace
} // namespace vosk
