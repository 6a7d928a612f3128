#pragma once

#include "Core/DeviceData/Calendar/EventChanges.h"
#include "Core/DeviceData/Calendar/EventRecord.h"
#include "Core/DeviceData/GObjectRef.h"

#include <QList>

// Writes changes onto an event's iCalendar component, on the EdsWorker thread.
namespace vosk::EventComponentWriter {

// Writes the fields the changes hold (the calendar aside); times that
// change are written from current's where the changes leave them: a day
// range as dates with iCalendar's exclusive end, a timed one with the
// system zone's TZID. Throws CalendarServiceError for an end before the start.
void write(ICalComponent* component, const EventChanges& changes, const EventRecord& current);

// Replaces every alarm with one display alarm per number, that many minutes
// before the start.
void replaceAlarms(ICalComponent* component, const QList<qint64>& minutesBefore);

// Removes the properties that make the component recur, so that it stands
// for one occurrence alone.
void removeRecurrence(ICalComponent* component);

// Whether the component's times are written in the system zone (which the
// calendar must then know).
bool usesSystemZone(ICalComponent* component);

} // namespace vosk::EventComponentWriter
