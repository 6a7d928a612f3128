/*
 * Edits an event's iCalendar component in place, property by property, without saving it. write()
 * applies the text and time changes, replaceAlarms() rebuilds the alarms, and removeRecurrence()
 * strips the repeat rules for a single changed occurrence. Old properties are removed before new
 * ones go in, so a cleared field leaves nothing behind. write() has to run before replaceAlarms(),
 * because the alarms copy the event's title.
 */
#include "Core/DeviceData/Calendar/EventComponentWriter.h"

#include "Core/DeviceData/Calendar/CalendarServiceError.h"
#include "Core/DeviceData/Calendar/CalendarTimes.h"

#include <QUrl>

#include <vector>

namespace vosk::EventComponentWriter {

namespace {

void removeAll(ICalComponent* component, ICalPropertyKind kind)
{
    // Asks for the first property again on each pass, because removing one while stepping through
    // the list would disturb the iteration.
    while (true) {
        GObjectRef<ICalProperty> property(i_cal_component_get_first_property(component, kind));
        if (!property)
            return;
        i_cal_component_remove_property(component, property.get());
    }
}

void writeText(ICalComponent* component, ICalPropertyKind kind, const TextChange& change)
{
    if (change.leavesIt())
        return;
    // Removal comes first for both outcomes: a cleared field ends here with no property, and a new
    // text replaces all earlier ones, even when the component held several.
    removeAll(component, kind);
    const auto text = change.newText();
    if (!text)
        return;
    const QByteArray utf8 = text->toUtf8();
    // Anything but a location is written as the description, so only those two kinds may be
    // passed.
    if (kind == I_CAL_LOCATION_PROPERTY)
        i_cal_component_set_location(component, utf8.constData());
    else
        i_cal_component_set_description(component, utf8.constData());
}

// A text that does not read as a link removes the link.
void writeLink(ICalComponent* component, const TextChange& change)
{
    if (change.leavesIt())
        return;
    removeAll(component, I_CAL_URL_PROPERTY);
    const auto text = change.newText();
    if (!text)
        return;
    const QUrl url(*text, QUrl::StrictMode);
    // A text without a scheme, such as "notes.html", is valid but relative, so it is not written,
    // and the old link is already gone.
    if (!url.isValid() || url.isRelative())
        return;
    i_cal_component_take_property(component, i_cal_property_new_url(url.toString(QUrl::FullyEncoded).toUtf8().constData()));
}

void writeTimes(ICalComponent* component, bool allDay, duzudevi::Date start, duzudevi::Date end)
{
    // Equal times pass, giving an event of no length. The check runs before any time property is
    // touched.
    if (end < start)
        throw CalendarServiceError(QStringLiteral("The start date must be before the end date."));
    // iCalendar does not allow DURATION beside DTEND, which is about to be written.
    removeAll(component, I_CAL_DURATION_PROPERTY);
    if (allDay) {
        // Only the days of the two moments count. With a start on 3 May and an end on 5 May,
        // DTSTART becomes 3 May and DTEND 6 May.
        const QDate firstDay = CalendarTimes::dayOf(start);
        const QDate lastDay = std::max(firstDay, CalendarTimes::dayOf(end));
        i_cal_component_set_dtstart(component, CalendarTimes::day(firstDay).get());
        // iCalendar ends a day range on the day after its last one.
        i_cal_component_set_dtend(component, CalendarTimes::day(lastDay.addDays(1)).get());
    } else {
        i_cal_component_set_dtstart(component, CalendarTimes::timed(start).get());
        i_cal_component_set_dtend(component, CalendarTimes::timed(end).get());
    }
}

} // namespace

void write(ICalComponent* component, const EventChanges& changes, const EventRecord& current)
{
    if (changes.title)
        i_cal_component_set_summary(component, changes.title->toUtf8().constData());
    // A change to any one of the three rewrites both times, since switching all-day on or off
    // changes the type of both values. When none is given, the stored times keep their original
    // zone.
    if (changes.isAllDay || changes.start || changes.end) {
        writeTimes(component, changes.isAllDay.value_or(current.isAllDay), changes.start.value_or(current.start),
                   changes.end.value_or(current.end));
    }
    writeText(component, I_CAL_LOCATION_PROPERTY, changes.location);
    writeText(component, I_CAL_DESCRIPTION_PROPERTY, changes.notes);
    writeLink(component, changes.url);
}

void replaceAlarms(ICalComponent* component, const QList<qint64>& minutesBefore)
{
    // The alarms are collected first and removed afterwards, so that removal does not disturb the
    // iteration.
    std::vector<GObjectRef<ICalComponent>> alarms;
    for (GObjectRef<ICalComponent> alarm(i_cal_component_get_first_component(component, I_CAL_VALARM_COMPONENT)); alarm;
         alarm = GObjectRef<ICalComponent>(i_cal_component_get_next_component(component, I_CAL_VALARM_COMPONENT)))
        alarms.push_back(alarm);
    for (const auto& alarm : alarms)
        i_cal_component_remove_component(component, alarm.get());

    const char* summary = i_cal_component_get_summary(component);
    for (const qint64 minutes : minutesBefore) {
        ICalComponent* alarm = i_cal_component_new_valarm();
        i_cal_component_take_property(alarm, i_cal_property_new_action(I_CAL_ACTION_DISPLAY));
        // The trigger is in seconds relative to the start, negative for before it: 10 minutes
        // gives -600.
        GObjectRef<ICalTrigger> trigger(i_cal_trigger_new_from_int(int(-60 * minutes)));
        i_cal_component_take_property(alarm, i_cal_property_new_trigger(trigger.get()));
        // A display alarm must have a description in iCalendar, so an event without a title gets
        // an empty one.
        i_cal_component_take_property(alarm, i_cal_property_new_description(summary ? summary : ""));
        // The event takes ownership of the alarm here, so the raw pointer is not released.
        i_cal_component_take_component(component, alarm);
    }
}

void removeRecurrence(ICalComponent* component)
{
    // RECURRENCE-ID is deliberately not in the list: it ties the component to the occurrence it
    // replaces.
    for (const ICalPropertyKind kind : {I_CAL_RRULE_PROPERTY, I_CAL_RDATE_PROPERTY, I_CAL_EXDATE_PROPERTY, I_CAL_EXRULE_PROPERTY})
        removeAll(component, kind);
}

bool usesSystemZone(ICalComponent* component)
{
    // Judged by the start alone. Dates, UTC times and a missing start need no zone definition; any
    // other timed start answers true.
    GObjectRef<ICalTime> start(i_cal_component_get_dtstart(component));
    return start && !i_cal_time_is_date(start.get()) && !i_cal_time_is_utc(start.get());
}

} // namespace vosk::EventComponentWriter
