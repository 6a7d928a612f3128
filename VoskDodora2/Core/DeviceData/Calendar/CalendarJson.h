#pragma once

#include "Core/DeviceData/Calendar/CalendarRecord.h"
#include "Core/DeviceData/Calendar/EventRecord.h"
#include "Core/DeviceData/DeviceDates.h"
#include "Values/JSONValue.h"

// The JSON objects the calendar tools answer with.
namespace vosk::CalendarJson {

// "id", "title", "account", "can_add_events", and "is_default" only for the
// default calendar.
duzudevi::JSONValue calendar(const CalendarRecord& record);

// "id", "title", "start", "end" (days for an all-day event, else times with
// their offset in the zone of dates), "calendar", "calendar_id", and when
// they apply "all_day", "location", "notes", "url" and "occurrence_start".
duzudevi::JSONValue event(const EventRecord& record, const DeviceDates& dates);

} // namespace vosk::CalendarJson
