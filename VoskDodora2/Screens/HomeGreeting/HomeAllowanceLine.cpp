/*
 * Works out the wording, tap area and refresh time of the allowance line from the arguments alone.
 * The countdown and untilNextMinute use the same minute boundaries, so a text holds until its
 * refresh falls due.
 */
#include "Screens/HomeGreeting/HomeAllowanceLine.h"

#include <QTimeZone>

#include <algorithm>

namespace vosk::HomeAllowanceLine {
namespace {

constexpr double minimumTapHeight = 44;

// The countdown from the start of the current minute, as the line shows it
// for the whole minute.
QDateTime startOfMinute(const QDateTime& now)
{
    const qint64 milliseconds = now.toMSecsSinceEpoch();
    return QDateTime::fromMSecsSinceEpoch(milliseconds - milliseconds % 60000, now.timeZone());
}

} // namespace

QString percentText(int percentLeft)
{
    return QString::number(percentLeft) + QStringLiteral("%");
}

std::optional<QString> explanation(const SipsBalance& balance, bool noteShown, const QDateTime& now, const QLocale& locale)
{
    // The note wins over the countdown, whatever share is left.
    if (noteShown) {
        if (const std::optional<QString> refill = balance.refillTimeText(locale))
            return QStringLiteral("(daily allowance, refills ") + *refill + QStringLiteral(")");
        return QStringLiteral("(daily allowance)");
    }
    const std::optional<int> percent = balance.percentLeft();
    // 9 still counts down, 10 does not.
    if (!percent || *percent > countdownAtPercent)
        return std::nullopt;
    if (!balance.dailySips || *balance.dailySips < 1 || !balance.nextRefill)
        return QString();
    return QStringLiteral("(Resets in ") + SipsBalance::countdownText(startOfMinute(now), *balance.nextRefill)
        + QStringLiteral(")");
}

QRectF tapArea(const QRectF& lineFrame)
{
    const double width = lineFrame.width() + 16;
    const double height = std::max(lineFrame.height() + 20, minimumTapHeight);
    const QPointF centre(lineFrame.center().x() + 8, lineFrame.center().y());
    return QRectF(centre.x() - width / 2, centre.y() - height / 2, width, height);
}

std::chrono::milliseconds untilNextMinute(const QDateTime& now)
{
    // Exactly on a minute this is 60000, not 0, so a timer armed with it does not fire again at
    // once.
    return std::chrono::milliseconds(60000 - now.toMSecsSinceEpoch() % 60000);
}

} // namespace vosk::HomeAllowanceLine
