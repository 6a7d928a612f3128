#pragma once

#include "Core/DeviceData/Calendar/CalendarRecord.h"
#include "Core/DeviceData/Calendar/EventRecord.h"
#include "Core/DeviceData/GObjectRef.h"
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

    // Whether the occurrences of a range come with their components (to be
    // changed, as the service's client library makes them), or with their
    // records alone (to be listed, which libecal's recurrence expansion
    // gives without a copy of the event for each occurrence).
    enum class Components { kept, left };

    // Every event and occurrence of the calendar overlapping [start, end).
    // The service is asked only by that time range; libecal's expansion
    // resolves the recurrences, and the occurrences changed alone replace
    // the ones they stand for.
    static QList<CalendarOccurrence> inRange(CalendarSession& session, const CalendarRecord& calendar,
                                             duzudevi::Date start, duzudevi::Date end,
                                             Components components = Components::kept);

    // A one-off event as it is stored, its times read in the zones the
    // calendar keeps.
    static CalendarOccurrence ofEvent(ECalClient* client, ICalComponent* component, const CalendarRecord& calendar);

    // The record of an occurrence of the component from start to end, in
    // the calendar.
    static EventRecord recordOf(ICalComponent* component, ICalTime* start, ICalTime* end,
                                const CalendarRecord& calendar);
};

} // namespace vosk
