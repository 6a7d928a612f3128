/*
 * Turns argument text into moments and moments into text, in the one zone the value holds. A
 * tool's argument goes through date(), which fetches the member and hands its text to parse();
 * that tries the bare day form first, then the date-time patterns in order until one fits.
 * requiredDate() adds only the refusal of an absent member. Day boundaries are worked out on
 * calendar dates in the zone, not by adding hours to a moment.
 */
#include "Core/DeviceData/DeviceDates.h"

#include "Core/DeviceData/DeviceArguments.h"
#include "Core/DeviceData/DeviceToolError.h"

#include <QDate>
#include <QDateTime>

#include <array>

namespace vosk {

using duzudevi::Date;

namespace {

// Tried in this order after the day form; offsets first, then the zone's own time.
constexpr std::array<const char*, 10> dateTimePatterns{
    "yyyy-MM-dd'T'HH:mm:ss.SSSXXXXX",
    "yyyy-MM-dd'T'HH:mm:ssXXXXX",
    "yyyy-MM-dd'T'HH:mmXXXXX",
    "yyyy-MM-dd'T'HH:mm:ssXX",
    "yyyy-MM-dd'T'HH:mmXX",
    "yyyy-MM-dd'T'HH:mm:ss.SSS",
    "yyyy-MM-dd'T'HH:mm:ss",
    "yyyy-MM-dd'T'HH:mm",
    "yyyy-MM-dd HH:mm:ss",
    "yyyy-MM-dd HH:mm",
};

// Takes ASCII digits only, so signs, spaces and other scripts' digits give none. "2026" builds up
// as 2, 20, 202, 2026; with lengths of 2 and 4 the int cannot overflow.
std::optional<int> digitsValue(const QString& text, qsizetype length)
{
    if (text.size() != length)
        return std::nullopt;
    int value = 0;
    for (const QChar character : text) {
        if (character < u'0' || character > u'9')
            return std::nullopt;
        value = value * 10 + (character.unicode() - u'0');
    }
    return value;
}

// "2026-10-12": whether the text has the shape of a day, and which.
std::optional<QDate> dayOf(const QString& text)
{
    // A date and time fails here: "2026-10-12T15:00" leaves "12T15:00" as its third piece, and a
    // negative offset makes a fourth.
    const QStringList pieces = text.split(u'-');
    if (pieces.size() != 3)
        return std::nullopt;
    const std::optional<int> year = digitsValue(pieces[0], 4);
    const std::optional<int> month = digitsValue(pieces[1], 2);
    const std::optional<int> day = digitsValue(pieces[2], 2);
    if (!year || !month || !day || *month < 1 || *month > 12 || *day < 1 || *day > 31)
        return std::nullopt;
    // May be an invalid QDate: "2026-02-30" passes the range checks above, and parse() is what
    // refuses it.
    return QDate(*year, *month, *day);
}

// The zone decides the day: 02:00 UTC on 13 October is still 12 October at -07:00.
QDate dayHolding(Date moment, const QTimeZone& timeZone)
{
    return moment.toDateTime().toTimeZone(timeZone).date();
}

} // namespace

DeviceDates::DeviceDates()
    : DeviceDates(QTimeZone::systemTimeZone())
{
}

DeviceDates::DeviceDates(QTimeZone timeZone)
    : timeZone(std::move(timeZone))
{
}

const QString& DeviceDates::formatHelp()
{
    static const QString help = QStringLiteral(
        "ISO 8601: a day (2026-10-12) or a date and time, with an offset (2026-10-12T15:00:00-07:00) or without one "
        "for this computer's own time zone.");
    return help;
}

const QString& DeviceDates::momentPattern()
{
    static const QString pattern = QStringLiteral("yyyy-MM-dd'T'HH:mm:ssXXXXX");
    return pattern;
}

DeviceDateFormatter DeviceDates::formatter(const QString& pattern) const
{
    return DeviceDateFormatter(pattern, timeZone);
}

duzudevi::JSONValue::Object DeviceDates::nowObject(Date moment) const
{
    return {
        {QStringLiteral("now"), formatter(momentPattern()).string(moment)},
        {QStringLiteral("time_zone"), QString::fromUtf8(timeZone.id())},
    };
}

std::optional<DeviceDates::Parsed> DeviceDates::parse(const QString& text) const
{
    const QString trimmed = text.trimmed();
    if (const std::optional<QDate> day = dayOf(trimmed)) {
        // A day that does not exist in its month is refused rather than moved into the next one.
        if (!day->isValid())
            return std::nullopt;
        return Parsed{Date::fromDateTime(day->startOfDay(timeZone)), true};
    }
    for (const char* pattern : dateTimePatterns) {
        // "2026-10-12T15:00:00-07:00" fails the first pattern for want of milliseconds and matches
        // the second.
        if (const std::optional<Date> moment = formatter(QString::fromLatin1(pattern)).date(trimmed))
            return Parsed{*moment, false};
    }
    return std::nullopt;
}

std::optional<DeviceDates::Parsed> DeviceDates::date(const QString& member, const duzudevi::Json& arguments) const
{
    const std::optional<QString> text = deviceStringArgument(member, arguments);
    if (!text)
        return std::nullopt;
    if (std::optional<Parsed> parsed = parse(*text))
        return parsed;
    throw DeviceToolError(member + QStringLiteral(" is not a date Tarnwick can read: ") + *text + QStringLiteral(". ")
                          + formatHelp());
}

DeviceDates::Parsed DeviceDates::requiredDate(const QString& member, const duzudevi::Json& arguments) const
{
    // Unreadable text has already thrown inside date(), so reaching the throw below means the
    // member was absent.
    if (std::optional<Parsed> parsed = date(member, arguments))
        return *parsed;
    throw DeviceToolError(member + QStringLiteral(" is required. ") + formatHelp());
}

Date DeviceDates::nextMidnight(Date moment) const
{
    // A moment exactly at midnight gives the following midnight, never itself.
    return Date::fromDateTime(dayHolding(moment, timeZone).addDays(1).startOfDay(timeZone));
}

Date DeviceDates::startOfDay(Date moment) const
{
    return Date::fromDateTime(dayHolding(moment, timeZone).startOfDay(timeZone));
}

} // namespace vosk
