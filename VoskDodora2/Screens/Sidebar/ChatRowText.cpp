/*
 * Turns a row's content and the current time into text, a trailing status and menu entries,
 * keeping no state. Both time functions count whole seconds and divide by a unit, rounding down.
 * The short form stops at days, while the spoken one goes on to weeks, months and years.
 */
#include "Screens/Sidebar/ChatRowText.h"

#include <algorithm>
#include <cmath>

namespace vosk::ChatRowText {

namespace {

constexpr qint64 minute = 60;
constexpr qint64 hour = 3600;
constexpr qint64 day = 86400;

// Rounds towards zero. A non-finite difference counts as 0; an update time in the future gives
// zero or less, which callers treat as under a minute.
qint64 wholeSecondsBetween(duzudevi::Date updatedAt, duzudevi::Date now)
{
    const double seconds = now.secondsSince(updatedAt);
    if (!std::isfinite(seconds))
        return 0;
    // Far beyond any date a chat can carry; keeps the cast defined.
    return static_cast<qint64>(std::clamp(std::trunc(seconds), -1e15, 1e15));
}

QString counted(qint64 count, const char* one, const char* many)
{
    return count == 1 ? QStringLiteral("1 %1 ago").arg(QLatin1String(one))
                      : QStringLiteral("%1 %2 ago").arg(count).arg(QLatin1String(many));
}

} // namespace

// 5400 seconds reads "1h ago", and 40 days stays "40d ago".
QString relativeTime(duzudevi::Date updatedAt, duzudevi::Date now)
{
    const qint64 seconds = wholeSecondsBetween(updatedAt, now);
    if (seconds < minute)
        return QStringLiteral("<1m ago");
    if (seconds < hour)
        return QStringLiteral("%1m ago").arg(seconds / minute);
    if (seconds < day)
        return QStringLiteral("%1h ago").arg(seconds / hour);
    return QStringLiteral("%1d ago").arg(seconds / day);
}

QString spokenRelativeTime(duzudevi::Date updatedAt, duzudevi::Date now)
{
    const qint64 seconds = wholeSecondsBetween(updatedAt, now);
    if (seconds < minute)
        return QStringLiteral("now");
    if (seconds < hour)
        return counted(seconds / minute, "minute", "minutes");
    if (seconds < day)
        return counted(seconds / hour, "hour", "hours");
    // Months count as 30 days and years as 365: 13 days is 1 week, 29 days 4 weeks, 364 days 12
    // months, 400 days 1 year.
    const qint64 days = seconds / day;
    if (days == 1)
        return QStringLiteral("yesterday");
    if (days < 7)
        return counted(days, "day", "days");
    if (days < 30)
        return counted(days / 7, "week", "weeks");
    if (days < 365)
        return counted(days / 30, "month", "months");
    return counted(days / 365, "year", "years");
}

QString spokenLabel(const ChatRowContent& row, duzudevi::Date now)
{
    QString label = row.title + QStringLiteral(", ") + spokenRelativeTime(row.updatedAt, now);
    if (row.isRunning)
        label += QStringLiteral(", Running");
    // Spoken even while the chat runs, when trailingStatus shows no mark.
    if (row.unread) {
        switch (*row.unread) {
        case TurnOutcome::finished:
            label += QStringLiteral(", Unread");
            break;
        case TurnOutcome::failed:
            label += QStringLiteral(", Failed, unread");
            break;
        case TurnOutcome::paused:
            label += QStringLiteral(", Paused, unread");
            break;
        }
    }
    return label;
}

// Running wins over unread, and unread over the time, so at most one of them shows.
TrailingStatus trailingStatus(const ChatRowContent& row)
{
    if (row.isRunning)
        return TrailingStatus::none;
    if (row.unread)
        return TrailingStatus::unreadMark;
    return TrailingStatus::time;
}

std::vector<std::pair<MenuAction, MenuItem>> menuItems(const ChatRowContent& row)
{
    // This tests for a value, not for a tick: in selection mode an unticked row has no menu
    // either.
    if (row.isSelected)
        return {};
    // Every Linux desktop can open another window, so the first item is always offered.
    return {
        {MenuAction::openInNewWindow, MenuItem{QStringLiteral("Open in New Window"), QStringLiteral("macwindow.badge.plus")}},
        {MenuAction::rename, MenuItem{QStringLiteral("Rename"), QStringLiteral("pencil")}},
        {MenuAction::remove, MenuItem{QStringLiteral("Delete"), QStringLiteral("trash"), !row.isRunning, true}},
    };
}

} // namespace vosk::ChatRowText
