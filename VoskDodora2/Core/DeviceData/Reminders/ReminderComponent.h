#pragma once

#include "Core/DeviceData/EdsHeaders.h"
#include "Core/DeviceData/GObjectRef.h"
#include "Core/DeviceData/Reminders/ReminderChanges.h"
#include "Core/DeviceData/Reminders/ReminderRecord.h"
#include "Foundation/Date.h"

#include <QString>
#include <QTimeZone>

#include <optional>

namespace vosk::ReminderComponent {

// A reminder as an iCalendar VTODO: DUE as a DATE for a whole day or a
// DATE-TIME with the zone's TZID; STATUS, COMPLETED and PERCENT-COMPLETE for
// completion; PRIORITY, DESCRIPTION, URL; one VALARM at a timed due. Only
// inside jobs on the EDS worker thread.

// A new VTODO with a fresh uid, stamped now.
GObjectRef<ICalComponent> make();
QString uidOf(ICalComponent* todo);
// A single occurrence split off a repeating task carries a RECURRENCE-ID; the
// tools deal in whole reminders only.
bool isWholeReminder(ICalComponent* todo);

// The reminder's record; the client resolves a TZID that is not a zone name.
ReminderRecord record(ICalComponent* todo, ECalClient* client, const QString& listID, const QString& listTitle);
// The moment of the due date, with whether it names a whole day (the start of
// that day in the system's zone); none without one.
std::optional<std::pair<duzudevi::Date, bool>> dueDate(ICalComponent* todo, ECalClient* client);

// Writes every set field but the list, which is the store's to change. A new
// due drops every alarm first; a timed one gets one alarm at its moment.
void apply(ICalComponent* todo, const ReminderChanges& changes, const QTimeZone& timeZone);
// Done keeps an earlier completion moment; not done removes all three marks.
void setCompleted(ICalComponent* todo, bool completed, duzudevi::Date now);

} // namespace vosk::ReminderComponent
