/*
 * Turns the backend's balance response into sips and words it for display as a percentage, a
 * refill time or a countdown. The percentage and the refill time both need a daily allowance of at
 * least one sip and are none without it.
 */
#include "Account/SipsBalance.h"

#include "Account/Sips.h"
#include "Foundation/InternetDateTime.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace vosk {
namespace {

bool hasDailyAllowance(const SipsBalance& balance)
{
    return balance.dailySips && *balance.dailySips >= 1;
}

// The locale's short time format without its seconds, some of which (the
// C locale's "HH:mm:ss") carry them.
QString hourAndMinuteFormat(const QLocale& locale)
{
    // The separator goes with the seconds, so "HH:mm:ss" becomes "HH:mm"; format letters and
    // spaces do not count as separators.
    static const QRegularExpression seconds(QStringLiteral("[^hHmsaAPp\\s]?ss?"));
    return locale.timeFormat(QLocale::ShortFormat).remove(seconds).trimmed();
}

// The same without its minutes: "h:mm AP" becomes "h AP", "HH:mm" becomes "HH".
QString hourOnlyFormat(const QLocale& locale)
{
    static const QRegularExpression minutes(QStringLiteral("[^hHmsaAPp\\s]?mm?"));
    return hourAndMinuteFormat(locale).remove(minutes).trimmed();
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
        // When a key appears twice in the response, its first entry wins.
        if (!balance.limits.contains(limit.key))
            balance.limits.insert(limit.key, {Sips::fromCredits(limit.daily), Sips::fromCredits(limit.left)});
    }
    return balance;
}

std::optional<int> SipsBalance::percentLeft() const
{
    if (!hasDailyAllowance(*this))
        return std::nullopt;
    if (sips == 0)
        return 0;
    const double share = double(sips) / double(*dailySips);
    if (share >= 1)
        return 100;
    // 0 and 100 are kept for an empty and a full balance: 1 of 1000 rounds to 0 but shows 1, and
    // 999 of 1000 rounds to 100 but shows 99.
    return std::clamp(int(std::round(share * 100)), 1, 99);
}

std::optional<QString> SipsBalance::refillTimeText(const QLocale& locale) const
{
    if (!hasDailyAllowance(*this) || !nextRefill || !nextRefill->isValid())
        return std::nullopt;
    const QTime time = nextRefill->toLocalTime().time();
    // A refill on the full hour drops its minutes, for example "3 PM" instead of "3:00 PM".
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
    // Rounds down, and a target already past gives a negative number, which reads "<1m". 3725
    // seconds give "1h 2m".
    const qint64 seconds = qint64(std::floor(double(now.msecsTo(target)) / 1000.0));
    if (seconds < 60)
        return QStringLiteral("<1m");
    if (seconds < 3600)
        return QString::number(seconds / 60) + QStringLiteral("m");
    return QString::number(seconds / 3600) + QStringLiteral("h ") + QString::number(seconds / 60 % 60) + QStringLiteral("m");
}

} // namespace vosk
