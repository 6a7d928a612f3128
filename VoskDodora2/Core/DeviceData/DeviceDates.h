#pragma once

#include "Core/DeviceData/DeviceDateFormatter.h"
#include "Foundation/Date.h"
#include "Json/Json.h"
#include "Values/JSONValue.h"

#include <QString>
#include <QTimeZone>

#include <optional>

namespace vosk {

// How device tools read dates from their arguments and write them into
// their answers: ISO 8601 in the person's time zone.
struct DeviceDates {
    // The text named a day (isDay, date its midnight in the zone) or a moment.
    struct Parsed {
        duzudevi::Date date;
        bool isDay = false;

        bool operator==(const Parsed&) const = default;
    };

    // The system's zone at the time the value is made.
    DeviceDates();
    explicit DeviceDates(QTimeZone timeZone);

    QTimeZone timeZone;

    // The help that follows every date in schemas and date errors; made once.
    static const QString& formatHelp();

    // The pattern of a moment with its offset, as in "2026-10-12T09:30:00+02:00".
    static const QString& momentPattern();

    DeviceDateFormatter formatter(const QString& pattern) const;

    // "now" (the moment with its offset in the zone) and "time_zone" (the
    // zone's identifier), for the start of an answer object.
    duzudevi::JSONValue::Object nowObject(duzudevi::Date moment) const;

    // A day ("2026-10-12") or a date and time with or without an offset;
    // none for anything else.
    std::optional<Parsed> parse(const QString& text) const;

    // The member as a date; none when not given. Throws DeviceToolError when
    // it is given and unreadable.
    std::optional<Parsed> date(const QString& member, const duzudevi::Json& arguments) const;
    // As date(), and throws DeviceToolError when the member is not given.
    Parsed requiredDate(const QString& member, const duzudevi::Json& arguments) const;

    // The midnight in the zone that starts the day after the one holding the
    // moment: where a day that covers all of itself ends (not 24 hours
    // later on a day when clocks change).
    duzudevi::Date nextMidnight(duzudevi::Date moment) const;
    // The midnight in the zone that starts the day holding the moment.
    duzudevi::Date startOfDay(duzudevi::Date moment) const;
};

} // namespace vosk
