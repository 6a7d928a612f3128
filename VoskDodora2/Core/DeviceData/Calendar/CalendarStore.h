#pragma once

#include "Core/DeviceData/Calendar/CalendarRecord.h"
#include "Core/DeviceData/Calendar/EventChanges.h"
#include "Core/DeviceData/Calendar/EventRecord.h"
#include "Foundation/Date.h"

#include <QCoroTask>
#include <QList>
#include <QStringList>

#include <optional>

namespace vosk {

// The calendar operations the calendar tools need. The failures that speak
// to the model are DeviceToolError; anything else thrown is the calendar
// service's own failure.
class CalendarStore {
public:
    virtual ~CalendarStore() = default;

    // Sorted by account, then title (code-point order).
    virtual QCoro::Task<QList<CalendarRecord>> calendars() = 0;
    // Every event and occurrence that overlaps [start, end), unsorted; only
    // the calendars named when calendarIDs is given (none for an empty list).
    virtual QCoro::Task<QList<EventRecord>> events(duzudevi::Date start, duzudevi::Date end,
                                                   std::optional<QStringList> calendarIDs) = 0;
    virtual QCoro::Task<EventRecord> createEvent(EventChanges changes) = 0;
    // occurrenceStart names the occurrence of a recurring event; future
    // changes it and every later one, else it alone.
    virtual QCoro::Task<EventRecord> updateEvent(QString id, std::optional<duzudevi::Date> occurrenceStart,
                                                 bool future, EventChanges changes) = 0;
    virtual QCoro::Task<void> deleteEvent(QString id, std::optional<duzudevi::Date> occurrenceStart,
                                          bool future) = 0;
};

} // namespace vosk
