#pragma once

#include "Core/DeviceData/Calendar/TextChange.h"
#include "Foundation/Date.h"

#include <QList>
#include <QString>

#include <optional>

namespace vosk {

// The fields to write onto an event; an absent field keeps the event's value.
struct EventChanges {
    std::optional<QString> title;
    std::optional<duzudevi::Date> start;
    // For an all-day event, the midnight that starts its last day.
    std::optional<duzudevi::Date> end;
    std::optional<bool> isAllDay;
    std::optional<QString> calendarID;
    TextChange location;
    TextChange notes;
    TextChange url;
    // Alarms, each this many minutes before the start. Absent keeps the
    // alarms an update finds; an empty list removes them.
    std::optional<QList<qint64>> alertMinutes;

    bool operator==(const EventChanges&) const = default;
};

} // namespace vosk
