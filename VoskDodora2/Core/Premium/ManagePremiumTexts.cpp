/*
 * Turns a subscription record into the sentences, titles and bullets that describe the plan,
 * without changing the plan. Two facts steer the wording: whether the plan has a cancellation
 * date, and whether it is managed through the App Store. Period ends come from PlanDates and sip
 * amounts are converted from credits by Sips, so the same figures read alike wherever they appear.
 */
#include "Core/Premium/ManagePremiumTexts.h"

#include "Core/Accounts/PlanDates.h"
#include "Core/Accounts/Sips.h"

#include <QLocale>

namespace vosk::ManagePremiumTexts {

namespace {

// Shared by the cancelled and the still-subscribed sections, so both state the same end of access.
QString lastsUntil(const Subscription& plan)
{
    return QStringLiteral("Premium Models and your subscription's sips last until %1, then they're gone.")
        .arg(endText(plan));
}

const QString calendarSymbol = QStringLiteral("calendar");
const QString noReturnSymbol = QStringLiteral("xmark.circle");
const QString cartSymbol = QStringLiteral("cart");
const QString noReturnText = QStringLiteral("You won't be able to subscribe again.");

Section unsubscribedSection(const Subscription& plan)
{
    return {QStringLiteral("You've Unsubscribed"),
        {{calendarSymbol, lastsUntil(plan)}, {noReturnSymbol, noReturnText},
            {cartSymbol, QStringLiteral("Top-ups are no longer available to purchase.")}}};
}

Section staySection(const Subscription& plan, const QStringList& premiumModelNames)
{
    // The plan stores credits per cycle, so they are converted to sips before being shown. The
    // model names are joined by the locale's list rules, such as "A, B, and C" in American
    // English.
    return {QStringLiteral("If You Stay Subscribed"),
        {{QStringLiteral("arrow.clockwise"),
             QStringLiteral("Your sips keep refilling to %1 every time your subscription renews.")
                 .arg(sipsText(Sips::fromCredits(plan.creditsPerCycle)))},
            {QStringLiteral("tarnwick_symbol"),
                QStringLiteral("You keep Premium Models: %1.").arg(QLocale().createSeparatedList(premiumModelNames))}}};
}

Section leaveSection(const Subscription& plan)
{
    return {QStringLiteral("If You Unsubscribe"),
        {{calendarSymbol, lastsUntil(plan)}, {noReturnSymbol, noReturnText},
            {cartSymbol,
                QStringLiteral(
                    "Top-ups are no longer available to purchase, so you won't be able to get more sips.")}}};
}

} // namespace

// Only 1 takes the singular, so 0 gives "0 sips"; 1234 gives "1,234 sips" in an American English
// locale.
QString sipsText(qint64 count)
{
    if (count == 1)
        return QStringLiteral("1 sip");
    return QLocale().toString(count) + QStringLiteral(" sips");
}

QString endText(const Subscription& plan)
{
    if (const std::optional<QDateTime> end = PlanDates::periodEnd(plan))
        return PlanDates::formattedDate(*end);
    // Worded to follow "until" in the sentences that insert it, so they stay grammatical without a
    // date.
    return QStringLiteral("the end of your billing period");
}

std::optional<QString> balanceSubline(const std::optional<Subscription>& plan)
{
    if (!plan)
        return std::nullopt;
    const std::optional<QDateTime> end = PlanDates::periodEnd(*plan);
    // Without a date the line is dropped rather than using the fallback words of endText, as
    // "Refills to ... on" needs a real date.
    if (!end)
        return std::nullopt;
    const QString date = PlanDates::formattedDate(*end);
    if (isCancelled(*plan))
        return QStringLiteral("Your subscription ends on %1.").arg(date);
    // Both values go into one arg call, so text inserted for the first cannot be mistaken for the
    // second placeholder.
    return QStringLiteral("Refills to %1 on %2.").arg(sipsText(Sips::fromCredits(plan->creditsPerCycle)), date);
}

bool isAppStorePlan(const Subscription& plan)
{
    return plan.managementAction == appStoreAction;
}

bool isCancelled(const Subscription& plan)
{
    // The presence of the date decides, not its value, so a plan counts as cancelled while its
    // paid period is still running.
    return plan.canceledAt.has_value();
}

std::vector<Section> sections(const Subscription& plan, const QStringList& premiumModelNames)
{
    // A cancelled plan has no choice left to explain, so it gets one section; otherwise staying
    // comes before leaving.
    if (isCancelled(plan))
        return {unsubscribedSection(plan)};
    return {staySection(plan, premiumModelNames), leaveSection(plan)};
}

QString confirmationMessage(const Subscription& plan)
{
    return QStringLiteral("You won't be able to subscribe again, and top-ups are no longer available to purchase. "
                          "Premium Models and your subscription's sips last until %1.")
        .arg(endText(plan));
}

QString confirmButtonTitle(const Subscription& plan)
{
    return isAppStorePlan(plan) ? QStringLiteral("Unsubscribe in the App Store") : QStringLiteral("Unsubscribe");
}

QString unsubscribeFailure(const Subscription& plan)
{
    // App Store plans are cancelled in the App Store itself, so the failure there is that its page
    // did not open, not that a cancellation failed.
    if (isAppStorePlan(plan))
        return QStringLiteral("Your App Store subscriptions couldn't open. Try again.");
    return QStringLiteral("Your subscription couldn't be cancelled. Check your connection and try again.");
}

} // namespace vosk::ManagePremiumTexts
