/*
 * Pins the texts shown when a premium plan is managed: sip counts, end dates, the balance subline,
 * the unsubscribe wording and the sections before and after cancelling. Every test builds its
 * plans through planTextsRecord and compares whole strings, so a single changed word fails here.
 * The fixture fixes the default locale, because grouping and list words depend on it.
 */
#include "Core/Premium/ManagePremiumTexts.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace vosk {
namespace {

using namespace ManagePremiumTexts;

// Grouping and list words as an English reader in the United States sees them.
class PlanTextsLocale : public ::testing::Test {
protected:
    PlanTextsLocale() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~PlanTextsLocale() override { QLocale::setDefault(m_previous); }

private:
    // Default-constructed before the constructor's body runs, so it captures the default locale as
    // it was. Filled in any later, it would hold the test's own locale and the destructor would
    // restore nothing.
    QLocale m_previous;
};

// Builds an active plan from the fields the tests vary. One credit is worth 100 sips, so 20
// credits read as 2,000 sips. Leaving canceledAt unset makes a plan that has not been cancelled.
Subscription planTextsRecord(double credits, std::optional<QString> periodEnd, std::optional<QString> canceledAt = {},
    QString managementAction = QStringLiteral("stripe"))
{
    Subscription plan;
    plan.planName = QStringLiteral("Pro");
    plan.creditsPerCycle = credits;
    plan.status = QStringLiteral("active");
    plan.currentPeriodEnd = std::move(periodEnd);
    plan.canceledAt = std::move(canceledAt);
    plan.managementAction = std::move(managementAction);
    return plan;
}

// Noon UTC is March 5 in zones from UTC-12 up to but not including UTC+12, so a local reading
// gives the same date there.
const QString farEnd = QStringLiteral("2031-03-05T12:00:00Z");

TEST_F(PlanTextsLocale, SipsAreCountedFromCreditsAndWrittenWithGrouping)
{
    // Only 1 takes the singular; 0 is plural.
    const struct {
        qint64 count;
        const char* text;
    } counts[] = {{0, "0 sips"}, {1, "1 sip"}, {2, "2 sips"}, {1250, "1,250 sips"}, {1234567, "1,234,567 sips"}};
    for (const auto& row : counts)
        EXPECT_EQ(sipsText(row.count), QString::fromUtf8(row.text)) << row.count;

    // Refill amounts: a quotient a hair above a whole number stays at it.
    const struct {
        // In doubles, 0.07 credits come to about 7.000000000000001 sips, and plain rounding up
        // would show 8. 0.071 credits are 7.1 sips and do round up to 8. A negative amount shows
        // as 0.
        double credits;
        const char* refill;
    } refills[]
        = {{0.07, "7 sips"}, {0.01, "1 sip"}, {12.5, "1,250 sips"}, {0, "0 sips"}, {-3, "0 sips"}, {0.071, "8 sips"}};
    for (const auto& row : refills) {
        const std::vector<Section> shown = sections(planTextsRecord(row.credits, farEnd), {QStringLiteral("A")});
        // Stops the test here on a wrong size, since shown[0] is read next and would be out of
        // range in an empty vector.
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[0].bullets[0].text,
            QStringLiteral("Your sips keep refilling to %1 every time your subscription renews.")
                .arg(QString::fromUtf8(row.refill)))
            << row.credits;
    }
}

TEST_F(PlanTextsLocale, EndDatesNeedAFullDateTimeAndDecideTheSubline)
{
    const QString billingEnd = QStringLiteral("the end of your billing period");
    const struct {
        // Fractional seconds are accepted and leave the date unchanged, as the second row shows
        // with six digits.
        std::optional<QString> periodEnd;
        std::optional<QString> canceledAt;
        QString end;
        // Unset when no end date can be read, whether or not the plan was cancelled. With a
        // readable date, canceledAt decides between the refill wording and the ending wording.
        std::optional<QString> subline;
    } cases[] = {
        {farEnd, {}, QStringLiteral("March 5, 2031"), QStringLiteral("Refills to 2,000 sips on March 5, 2031.")},
        {QStringLiteral("2031-03-05T12:00:00.123456Z"), {}, QStringLiteral("March 5, 2031"),
            QStringLiteral("Refills to 2,000 sips on March 5, 2031.")},
        {farEnd, QStringLiteral("2026-01-01T00:00:00Z"), QStringLiteral("March 5, 2031"),
            QStringLiteral("Your subscription ends on March 5, 2031.")},
        // A bare date or a time without its zone is not a moment.
        {QStringLiteral("2031-03-05"), {}, billingEnd, std::nullopt},
        {QStringLiteral("2031-03-05T12:00:00"), {}, billingEnd, std::nullopt},
        {std::nullopt, QStringLiteral("2026-01-01T00:00:00Z"), billingEnd, std::nullopt},
    };
    for (const auto& row : cases) {
        const Subscription plan = planTextsRecord(20, row.periodEnd, row.canceledAt);
        const QString label = row.periodEnd.value_or(QStringLiteral("(none)"));
        EXPECT_EQ(endText(plan), row.end) << label.toStdString();
        EXPECT_EQ(balanceSubline(plan), row.subline) << label.toStdString();
        // Cancelling does not alter this text: the end date, or the words standing in for it, is
        // its only variable part.
        EXPECT_EQ(confirmationMessage(plan),
            QStringLiteral("You won't be able to subscribe again, and top-ups are no longer available to "
                           "purchase. Premium Models and your subscription's sips last until %1.")
                .arg(row.end))
            << label.toStdString();
    }
    EXPECT_EQ(balanceSubline(std::nullopt), std::nullopt);
}

TEST_F(PlanTextsLocale, OnlyTheExactStoreActionTakesTheStoreWay)
{
    // The match is case-sensitive and covers the whole string, so another casing of the same words
    // takes the ordinary way.
    const struct {
        const char* action;
        bool appStore;
    } cases[] = {{"app_store_manage", true}, {"App_Store_Manage", false}, {"", false}, {"stripe_portal", false}};
    // One flag per row checks the predicate and both texts, which keeps them in step: a plan whose
    // button names the App Store must also report a failure in App Store words.
    for (const auto& row : cases) {
        const Subscription plan = planTextsRecord(20, farEnd, {}, QString::fromUtf8(row.action));
        EXPECT_EQ(isAppStorePlan(plan), row.appStore) << row.action;
        EXPECT_EQ(confirmButtonTitle(plan),
            row.appStore ? QStringLiteral("Unsubscribe in the App Store") : QStringLiteral("Unsubscribe"))
            << row.action;
        EXPECT_EQ(unsubscribeFailure(plan),
            row.appStore
                ? QStringLiteral("Your App Store subscriptions couldn't open. Try again.")
                : QStringLiteral("Your subscription couldn't be cancelled. Check your connection and try again."))
            << row.action;
    }
}

TEST_F(PlanTextsLocale, SectionsFollowWhetherThePlanWasCancelled)
{
    // Three names bring out the full list form, with commas between them and "and" before the
    // last.
    const QStringList models{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")};
    const QString lasts
        = QStringLiteral("Premium Models and your subscription's sips last until March 5, 2031, then they're gone.");
    const std::vector<Section> active = sections(planTextsRecord(20, farEnd), models);
    // Vectors are compared whole, so the order of sections and bullets counts as well as their
    // contents.
    const std::vector<Section> expectedActive{
        {QStringLiteral("If You Stay Subscribed"),
            {{QStringLiteral("arrow.clockwise"),
                 QStringLiteral("Your sips keep refilling to 2,000 sips every time your subscription renews.")},
                {QStringLiteral("tarnwick_symbol"),
                    QStringLiteral("You keep Premium Models: Alpha, Beta, and Gamma.")}}},
        {QStringLiteral("If You Unsubscribe"),
            {{QStringLiteral("calendar"), lasts},
                {QStringLiteral("xmark.circle"), QStringLiteral("You won't be able to subscribe again.")},
                {QStringLiteral("cart"),
                    QStringLiteral(
                        "Top-ups are no longer available to purchase, so you won't be able to get more sips.")}}}};
    EXPECT_EQ(active, expectedActive);

    // A cancelled plan loses the section about staying and gets a single one with a new title. Its
    // first two bullets match the active plan's word for word, while the top-up bullet drops its
    // second half.
    const std::vector<Section> cancelled
        = sections(planTextsRecord(20, farEnd, QStringLiteral("2026-01-01T00:00:00Z")), models);
    const std::vector<Section> expectedCancelled{{QStringLiteral("You've Unsubscribed"),
        {{QStringLiteral("calendar"), lasts},
            {QStringLiteral("xmark.circle"), QStringLiteral("You won't be able to subscribe again.")},
            {QStringLiteral("cart"), QStringLiteral("Top-ups are no longer available to purchase.")}}}};
    EXPECT_EQ(cancelled, expectedCancelled);
}

} // namespace
} // namespace vosk
