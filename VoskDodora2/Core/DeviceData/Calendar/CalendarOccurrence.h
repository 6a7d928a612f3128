#pragma once

#include "Core/DeviceData/Calendar/CalendarRecord.h"
#include "Core/DeviceData/Calendar/EventRecord.h"
#include "Core/DeviceData/Calendar/GObjectRef.h"
#include "Foundation/Date.h"

#include <QList>

namespace vosk {

class CalendarSession;

// One event or occurrence as the service expands it, on the EdsWorker
// thread: its record and its own component (for an occurrence of a
// recurring event, the occurrence's copy, with its RECURRENCE-ID).
struct CalendarOccurrence {
    EventRecord record;
    GObjectRef<ICalComponent> component;
    // The iCalendar uid of the event.
    QString uid;

    // Every event and occurrence of the calendar overlapping [start, end).
    // The service is asked only by that time range; its own expansion
    // resolves the recurrences and the occurrences changed alone.
    static QList<CalendarOccurrence> inRange(CalendarSession& session, const CalendarRecord& calendar,
                                             duzudevi::Date start, duzudevi::Date end);

    // A one-off event as it is stored, its times read in the zones the
    // calendar keeps.
    static CalendarOccurrence ofEvent(ECalClient* client, ICalComponent* component, const CalendarRecord& calendar);

    // The record of an occurrence of the component from start to end, in
    // the calendar.
    static EventRecord recordOf(ICalComponent* component, ICalTime* start, ICalTime* end,
                                const CalendarRecord& calendar);
};

} // namespace vosk
