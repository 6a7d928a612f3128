/*
 * Turns raw usage figures into short texts and bounded shares, without keeping any state. Rounding
 * is done in whole integers where a unit has to be chosen, and times that make no sense are turned
 * away before they are converted. The locale and the current time come in as arguments, so the
 * same input gives the same text.
 */
#include "Screens/Usage/UsageTexts.h"

#include "Core/Accounts/SipsBalance.h"

#include "ChatGPTAuth/ChatGPTUsage.h"

#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace vosk::UsageTexts {
namespace {

constexpr qint64 secondsPerMinute = 60;
constexpr qint64 secondsPerHour = 3600;
constexpr qint64 lastSecondOfADay = 86399;
constexpr double tenYears = 10 * 366 * 86400.0;

// A whole number of tenths (or hundredths) with its fraction digits only
// where they are not zero, in the locale's digits and separators.
QString decimalText(qint64 scaled, int fractionDigits, const QLocale& locale)
{
    const qint64 unit = fractionDigits == 1 ? 10 : 100;
    // Handles a fraction of zero: 100 hundredths read "1". Otherwise 2,176 tenths read "217.6" and
    // 105 hundredths "1.05".
    if (scaled % unit == 0)
        return locale.toString(scaled / unit);
    QString text = locale.toString(double(scaled) / unit, 'f', fractionDigits);
    // 1.50 reads 1.5: at most the digits that say something.
    const QString zero = locale.zeroDigit();
    // Runs at most once for two digits and not at all for one, so the last remaining digit is
    // kept.
    while (fractionDigits-- > 1 && text.endsWith(zero))
        text.chop(zero.size());
    return text;
}

} // namespace

int wholePercent(double share)
{
    // 0.125 gives 12.5 and so 13.
    return int(std::lround(share * 100));
}

bool isAlarming(double share)
{
    return share > 0.9;
}

double windowUsedShare(double usedPercent)
{
    const double share = usedPercent / 100;
    // NaN needs its own test, because std::min would pass it through.
    if (std::isnan(share) || share < 0)
        return 0;
    return std::min(share, 1.0);
}

QString tokenCountText(qint64 tokens, const QLocale& locale)
{
    if (tokens < 1000)
        return QString::number(tokens);
    // In tenths of a thousand, rounded half up; whole integers, so exact.
    const qint64 tenthsOfThousands = (tokens + 50) / 100;
    // 999,949 tokens give 9,999 tenths and read "999.9k"; one token more gives 10,000 and moves on
    // to millions.
    if (tenthsOfThousands < 10000)
        return decimalText(tenthsOfThousands, 1, locale) + QStringLiteral("k");
    const qint64 hundredthsOfMillions = (tokens + 5000) / 10000;
    return decimalText(hundredthsOfMillions, 2, locale) + QStringLiteral("M");
}

QString windowTitle(qint64 limitWindowSeconds)
{
    // Only the length is filled in, as the label is the one thing asked of this window.
    duzudevi::ChatGPTUsage::Window window;
    window.limitWindowSeconds = limitWindowSeconds;
    const QString label = window.label();
    if (label == QStringLiteral("5h"))
        return QStringLiteral("5-hour limit");
    if (label == QStringLiteral("Weekly"))
        return QStringLiteral("Weekly limit");
    return label + QStringLiteral(" limit");
}

std::optional<QString> windowResetText(double resetAtUnixSeconds, const QDateTime& now, const QLocale& locale)
{
    if (!std::isfinite(resetAtUnixSeconds))
        return std::nullopt;
    const double ahead = resetAtUnixSeconds - double(now.toMSecsSinceEpoch()) / 1000;
    // Tested before the conversion to qint64, which is undefined for a double that does not fit.
    // Far past times are raised to -1 below for the same reason.
    if (ahead > tenYears)
        return std::nullopt;
    // Whole seconds, the fraction dropped; anything past counts as now.
    const qint64 seconds = std::max<qint64>(0, qint64(std::trunc(std::max(ahead, -1.0))));
    // 86,399 seconds still read "Resets in 23 hr 59 min"; 86,400 give the weekday and time, in the
    // time zone of now.
    if (seconds > lastSecondOfADay) {
        const QDateTime reset =
            QDateTime::fromMSecsSinceEpoch(qint64(std::llround(resetAtUnixSeconds * 1000)), now.timeZone());
        return QStringLiteral("Resets ") + locale.toString(reset, QStringLiteral("ddd")) + QLatin1Char(' ')
            + SipsBalance::shortTimeText(reset.time(), locale);
    }
    if (seconds > secondsPerHour - 1) {
        return QStringLiteral("Resets in %1 hr %2 min")
            .arg(seconds / secondsPerHour)
            .arg((seconds / secondsPerMinute) % 60);
    }
    return QStringLiteral("Resets in %1 min").arg(seconds / secondsPerMinute);
}

} // namespace vosk::UsageTexts
