/*
 * Reads date-time texts in two steps: a regular expression fixes the shape and splits it into
 * numbered groups, then QDate, QTime and the offset checks refuse numbers out of range. The result
 * keeps the offset that was written instead of being converted to UTC.
 */
#include "Foundation/InternetDateTime.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace duzudevi {

std::optional<QDateTime> parseInternetDateTime(const QString& text)
{
    static const QRegularExpression form(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})(?:(Z)|([+-])(\d{2}):(\d{2}))$)"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // Cannot fail on the groups it is used for: the pattern admits nothing but a few digits there.
    const auto number = [&match](int group) { return match.captured(group).toInt(); };
    const QDate date(number(1), number(2), number(3));
    const QTime time(number(4), number(5), number(6));
    // The pattern lets through 2024-02-30 or 25:00:00; these checks turn them away.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    if (!match.captured(7).isEmpty())
        return QDateTime(date, time, QTimeZone::utc());
    if (number(9) > 23 || number(10) > 59)
        return std::nullopt;
    // "-05:30" gives 330 minutes, then -19800 seconds; the sign applies to hours and minutes
    // together.
    const int offsetMinutes = number(9) * 60 + number(10);
    const int sign = match.captured(8) == QLatin1String("-") ? -1 : 1;
    return QDateTime(date, time, QTimeZone(sign * offsetMinutes * 60));
}

std::optional<QDateTime> parseISO8601DateTime(const QString& text)
{
    static const QRegularExpression form(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})(?:\.(\d{1,9}))?(?:(Z)|([+-])(\d{2}):?(\d{2}))?$)"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const auto number = [&match](int group) { return match.captured(group).toInt(); };
    const QDate date(number(1), number(2), number(3));
    // Pads or cuts the fraction to milliseconds: ".5" becomes "500", ".123456" becomes "123", and
    // no fraction becomes "000". Without the padding, ".5" would read as 5 ms.
    const QTime time(number(4), number(5), number(6), match.captured(7).left(3).leftJustified(3, u'0').toInt());
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    // Group 9 is the offset's sign, which is empty both for "Z" and for no zone at all.
    if (match.captured(9).isEmpty())
        return QDateTime(date, time, QTimeZone::utc());
    if (number(10) > 23 || number(11) > 59)
        return std::nullopt;
    const int offsetMinutes = number(10) * 60 + number(11);
    const int sign = match.captured(9) == QLatin1String("-") ? -1 : 1;
    return QDateTime(date, time, QTimeZone(sign * offsetMinutes * 60));
}

} // namespace duzudevi
