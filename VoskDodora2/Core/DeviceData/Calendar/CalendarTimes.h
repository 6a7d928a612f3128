#pragma once

#include "Core/DeviceData/GObjectRef.h"
#include "Foundation/Date.h"

#include <QDate>

// Moments and iCalendar times in the system time zone: timed values carry
// its TZID, days are dates whose midnight starts in it.
namespace vosk::CalendarTimes {

// libical's own copy of the system zone (UTC when it has none); never freed.
ICalTimezone* systemZone();

// The moment as a time of day in the system zone.
GObjectRef<ICalTime> timed(duzudevi::Date moment);
// The calendar day on which the moment falls in the system zone.
GObjectRef<ICalTime> day(duzudevi::Date moment);
GObjectRef<ICalTime> day(QDate date);

// The moment an iCalendar time names: a day's midnight in the system zone, a
// floating time read in the system zone, any other in its own zone.
duzudevi::Date moment(ICalTime* time);
QDate dateOf(ICalTime* time);
// The midnight in the system zone that starts the day.
duzudevi::Date midnight(QDate date);
// The day on which the moment falls in the system zone.
QDate dayOf(duzudevi::Date moment);

// The component's DTSTART, DTEND or RECURRENCE-ID, in the zone its TZID
// names in the calendar of the client; null when it has none.
GObjectRef<ICalTime> stored(ECalClient* client, ICalComponent* component, ICalPropertyKind kind);

} // namespace vosk::CalendarTimes
