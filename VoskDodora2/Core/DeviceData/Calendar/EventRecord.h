#pragma once

#include "Foundation/Date.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vosk {

// One event, or one occurrence of a recurring event, as the calendar tools
// see it. No object of the calendar service is kept in it.
struct EventRecord {
    // "<calendar id>/<event uid>"; every occurrence of a recurring event
    // shares it.
    QString id;
    QString title;
    duzudevi::Date start;
    // For an all-day event, the midnight that starts its last day (not the
    // exclusive end iCalendar stores).
    duzudevi::Date end;
    bool isAllDay = false;
    QString calendarID;
    QString calendarTitle;
    // Absent when the event has none, or an empty one.
    std::optional<QString> location;
    std::optional<QString> notes;
    std::optional<QString> url;
    // The event has recurrence rules (true for each of its occurrences).
    bool recurs = false;

    bool operator==(const EventRecord&) const = default;

    // Whether the title, location and notes, joined with spaces and
    // lower-cased, contain every one of the (lower-case) words.
    bool matches(const QStringList& words) const;
};

} // namespace vosk
