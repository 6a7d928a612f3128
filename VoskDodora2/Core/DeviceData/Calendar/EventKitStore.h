#pragma once

#include "Core/DeviceData/Calendar/CalendarRecord.h"
#include "Core/DeviceData/Calendar/EventChanges.h"
#include "Core/DeviceData/Calendar/EventKitEntityType.h"
#include "Core/DeviceData/Calendar/EventRecord.h"
#include "Foundation/Date.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vosk {

// The app's one way into the calendars and task lists of Evolution Data
// Server. Every operation runs as one job on the EdsWorker thread, so the
// calendar tools, the reminders tools and the access request never reach the
// service at the same time; only value records come back.
//
// Event ids are "<calendar source uid>/<iCalendar uid>". Timed events are
// written in the system time zone (with its TZID); all-day events as dates,
// whose exclusive iCalendar end is turned into the last day and back.
class EventKitStore {
public:
    // Made on first use; lives for the rest of the process.
    static EventKitStore& shared();

    EventKitStore(const EventKitStore&) = delete;
    EventKitStore& operator=(const EventKitStore&) = delete;

    // Whether the calendars (event) or the task lists (reminder) can be
    // reached: the service answers and its default source opens. A failure
    // is logged and answers false; never throws.
    QCoro::Task<bool> requestAccess(EventKitEntityType type);

    // The calendars that hold events, sorted by account and then title, in
    // code-point order.
    QCoro::Task<QList<CalendarRecord>> calendars();
    // Every event and occurrence overlapping [start, end) of the calendars
    // named (every calendar when calendarIDs is absent), recurrences expanded
    // by the service; unsorted.
    QCoro::Task<QList<EventRecord>> events(duzudevi::Date start, duzudevi::Date end,
                                           std::optional<QStringList> calendarIDs);
    // Saves a new event in the calendar named by changes.calendarID, else in
    // the default calendar. Throws DeviceToolError when there is neither.
    QCoro::Task<EventRecord> createEvent(EventChanges changes);
    // Changes the event, or for a recurring one the occurrence starting at
    // occurrenceStart (and every later one when future). Throws
    // DeviceToolError when the event, or the occurrence of a recurring
    // event, is not found, or its calendar cannot be changed.
    QCoro::Task<EventRecord> updateEvent(QString id, std::optional<duzudevi::Date> occurrenceStart, bool future,
                                         EventChanges changes);
    // Removes the event or occurrence found as for updateEvent.
    QCoro::Task<void> deleteEvent(QString id, std::optional<duzudevi::Date> occurrenceStart, bool future);

private:
    EventKitStore() = default;
};

} // namespace vosk
