/*
 * Turns a balance answer into whole sips and derives percentages, used-up checks and reset texts
 * from them. fromResponse fills the record, and the other methods only read it. A tier can offer
 * no more than the whole balance, so its figures use the smaller of the two. Where an allowance,
 * tier or refill time is missing, the optional results are none.
 */
#include "Core/Accounts/SipsBalance.h"

#include "Core/Accounts/Sips.h"
#include "Foundation/InternetDateTime.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace vosk {
namespace {

bool hasDailyAllowance(const SipsBalance& balance)
{
    // An allowance of 0 counts as none, which also keeps percentLeft from dividing by zero.
    return balance.dailySips && *balance.dailySips >= 1;
}

// The locale's short time format without its seconds, some of which (the
// C locale's "HH:mm:ss") carry them.
QString hourAndMinuteFormat(const QLocale& locale)
{
    // The separator goes together with the seconds: "HH:mm:ss" becomes "HH:mm", and "h:mm:ss AP"
    // becomes "h:mm AP".
    static const QRegularExpression seconds(QStringLiteral("[^hHmsaAPp\\s]?ss?"));
    return locale.timeFormat(QLocale::ShortFormat).remove(seconds).trimmed();
}

// The same without its minutes: "h:mm AP" becomes "h AP", "HH:mm" becomes "HH".
QString hourOnlyFormat(const QLocale& locale)
{
    static const QRegularExpression minutes(QStringLiteral("[^hHmsaAPp\\s]?mm?"));
    return hourAndMinuteFormat(locale).remove(minutes).trimmed();
}

// A share of an allowance that is not spent, as a whole percentage that
// reads neither as empty nor, short of the whole, as full.
int percentOfWhatIsLeft(double share)
{
    if (share >= 1)
        return 100;
    // A share of 0.004 rounds to 0 and is raised to 1; 0.996 rounds to 100 and is lowered to 99.
    return std::clamp(int(std::round(share * 100)), 1, 99);
}

} // namespace

SipsBalance SipsBalance::fromResponse(const BalanceResponse& response)
{
    SipsBalance balance;
    balance.sips = Sips::fromCredits(response.total());
    if (response.dailyAllowance)
        balance.dailySips = Sips::fromCredits(*response.dailyAllowance);
    if (response.nextRefillAt)
        balance.nextRefill = duzudevi::parseInternetDateTime(*response.nextRefillAt);
    for (const BalanceResponse::Limit& limit : response.limits.value_or(std::vector<BalanceResponse::Limit>())) {
        // If a key occurs twice, its first entry is kept.
        if (!balance.limits.contains(limit.key))
            balance.limits.insert(limit.key, {Sips::fromCredits(limit.daily), Sips::fromCredits(limit.left)});
    }
    return balance;
}

std::optional<int> SipsBalance::percentLeft() const
{
    if (!hasDailyAllowance(*this))
        return std::nullopt;
    // Handled here because percentOfWhatIsLeft gives at least 1. With 30 of 200 sips left, the
    // line below gives 15.
    if (sips == 0)
        return 0;
    return percentOfWhatIsLeft(double(sips) / double(*dailySips));
}

bool SipsBalance::isLimitUsedUp(const QString& tierKey) const
{
    const auto entry = limits.constFind(tierKey);
    if (entry == limits.constEnd())
        return false;
    // A tier with sips of its own is still used up once the whole balance is 0, but only if the
    // answer named a daily allowance.
    return entry->leftSips == 0 || (dailySips && sips == 0);
}

std::optional<double> SipsBalance::fraction(const QString& tierKey) const
{
    const auto entry = limits.constFind(tierKey);
    if (entry == limits.constEnd())
        return std::nullopt;
    if (entry->dailySips < 1)
        return 0.0;
    // With 50 sips in all, 80 left in the tier and 200 a day, this gives 50 / 200 = 0.25. The cap
    // holds it at 1.0 when more is left than a day's allowance.
    return std::min(double(std::min(sips, entry->leftSips)) / double(entry->dailySips), 1.0);
}

std::optional<int> SipsBalance::percentLeftForLimit(const QString& tierKey) const
{
    const auto entry = limits.constFind(tierKey);
    if (entry == limits.constEnd())
        return std::nullopt;
    const bool usedUp = isLimitUsedUp(tierKey);
    // There is nothing to divide by here, so a tier not used up reads as 1 rather than as empty.
    if (entry->dailySips < 1)
        return usedUp ? 0 : 1;
    if (usedUp)
        return 0;
    return percentOfWhatIsLeft(double(std::min(sips, entry->leftSips)) / double(entry->dailySips));
}

std::optional<QString> SipsBalance::resetText(const QDateTime& now, const QLocale& locale) const
{
    if (!hasDailyAllowance(*this) || !nextRefill || !nextRefill->isValid())
        return std::nullopt;
    const QDateTime refill = nextRefill->toLocalTime();
    // Days are compared in local time, so at 22:00 a refill at midnight counts as tomorrow.
    const bool tomorrow = refill.date() == now.toLocalTime().date().addDays(1);
    return QStringLiteral("Resets to 100% ") + (tomorrow ? QStringLiteral("tomorrow ") : QString()) + QStringLiteral("at ")
        + shortTimeText(refill.time(), locale);
}

std::optional<QString> SipsBalance::resetTextWithCountdown(const QDateTime& now, const QLocale& locale) const
{
    const std::optional<QString> reset = resetText(now, locale);
    if (!reset)
        return std::nullopt;
    // The refill time can be read without another check, since resetText gives a text only when it
    // is set and valid.
    return *reset + QStringLiteral(" (in ") + countdownText(now, *nextRefill) + QStringLiteral(")");
}

std::optional<QString> SipsBalance::refillTimeText(const QLocale& locale) const
{
    if (!hasDailyAllowance(*this) || !nextRefill || !nextRefill->isValid())
        return std::nullopt;
    const QTime time = nextRefill->toLocalTime().time();
    // On the full hour the minutes are dropped, so "9:00 AM" reads "9 AM".
    if (time.minute() == 0)
        return locale.toString(time, hourOnlyFormat(locale));
    return shortTimeText(time, locale);
}

QString SipsBalance::shortTimeText(const QTime& time, const QLocale& locale)
{
    return locale.toString(time, hourAndMinuteFormat(locale));
}

QString SipsBalance::countdownText(const QDateTime& now, const QDateTime& target)
{
    const qint64 seconds = qint64(std::floor(double(now.msecsTo(target)) / 1000.0));
    // A target already past gives a negative count and also ends here. Further on, 7500 seconds
    // become "2h 5m": 7500 / 3600 is 2, and 125 minutes leave 5 over.
    if (seconds < 60)
        return QStringLiteral("<1m");
    if (seconds < 3600)
        return QString::number(seconds / 60) + QStringLiteral("m");
    return QString::number(seconds / 3600) + QStringLiteral("h ") + QString::number(seconds / 60 % 60) + QStringLiteral("m");
}

} // namespace vosk
