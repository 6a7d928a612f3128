/*
 * Builds the JSON objects for calendars and events that CalendarIntegration puts in its answers.
 * Optional members are left out instead of being written as null or false, and moments are written
 * through the formatters of the given DeviceDates.
 */
#include "Core/DeviceData/Calendar/CalendarJson.h"

namespace vosk::CalendarJson {

namespace {

const QString dayPattern = QStringLiteral("yyyy-MM-dd");
const QString timePattern = QStringLiteral("yyyy-MM-dd'T'HH:mm:ssXXXXX");

void addWhenPresent(duzudevi::JSONValue::Object& object, const QString& member, const std::optional<QString>& text)
{
    if (text)
        object.emplace(member, *text);
}

} // namespace

duzudevi::JSONValue calendar(const CalendarRecord& record)
{
    duzudevi::JSONValue::Object object{
        {"id", record.id},
        {"title", record.title},
        {"account", record.source},
        {"can_add_events", record.isWritable},
    };
    if (record.isDefault)
        object.emplace("is_default", true);
    return object;
}

duzudevi::JSONValue event(const EventRecord& record, const DeviceDates& dates)
{
    const DeviceDateFormatter times = dates.formatter(timePattern);
    // An all-day event shows plain days, and its end is the last day itself: one from 1 to 3 March
    // ends on "03-03", not on the 4th.
    const DeviceDateFormatter bounds = record.isAllDay ? dates.formatter(dayPattern) : times;
    duzudevi::JSONValue::Object object{
        {"id", record.id},
        {"title", record.title},
        {"start", bounds.string(record.start)},
        {"end", bounds.string(record.end)},
        {"calendar", record.calendarTitle},
        {"calendar_id", record.calendarID},
    };
    if (record.isAllDay)
        object.emplace("all_day", true);
    addWhenPresent(object, "location", record.location);
    addWhenPresent(object, "notes", record.notes);
    addWhenPresent(object, "url", record.url);
    // Written as a full time even for an all-day event, because update_event and delete_event take
    // it back to find the occurrence.
    if (record.recurs)
        object.emplace("occurrence_start", times.string(record.start));
    return object;
}

} // namespace vosk::CalendarJson
