/*
 * Translates between iCalendar VTODO components and the app's reminder records and changes.
 * Reading goes through record(), which resolves the due time to a moment by its zone; writing goes
 * through apply() and setCompleted(), which edit a component in memory and leave saving to the
 * caller. Writers remove the old properties of a kind before adding a new one, so a component
 * never ends up with two. In libical's naming, "take" calls pass ownership to the component, while
 * "get" and "new" results are adopted here or handed on to such a call.
 */
#include "Core/DeviceData/Reminders/ReminderComponent.h"

#include <QDateTime>
#include <QUrl>

#include <cmath>

namespace vosk::ReminderComponent {

namespace {

// Null when the component has no such property; the caller owns the reference.
GObjectRef<ICalProperty> firstProperty(ICalComponent* todo, ICalPropertyKind kind)
{
    return adoptGObject(i_cal_component_get_first_property(todo, kind));
}

// Asks for the first property again after each removal, so it does not step an iterator over a
// list it is changing.
void removeProperties(ICalComponent* todo, ICalPropertyKind kind)
{
    while (GObjectRef<ICalProperty> property = firstProperty(todo, kind))
        i_cal_component_remove_property(todo, property.get());
}

// Takes the new property.
void replaceProperty(ICalComponent* todo, ICalPropertyKind kind, ICalProperty* replacement)
{
    removeProperties(todo, kind);
    i_cal_component_take_property(todo, replacement);
}

// Treats missing and empty text alike, so a blank property reads as no value.
std::optional<QString> nonEmptyText(const gchar* text)
{
    if (!text || !*text)
        return std::nullopt;
    return QString::fromUtf8(text);
}

// iCalendar times hold whole seconds. Flooring keeps moments before 1970 consistent: -0.5 becomes
// -1, where a plain cast would give 0.
GObjectRef<ICalTime> utcTime(duzudevi::Date moment)
{
    const auto seconds = time_t(std::floor(moment.unixSeconds()));
    return adoptGObject(i_cal_time_new_from_timet_with_zone(seconds, FALSE, i_cal_timezone_get_utc_timezone()));
}

duzudevi::Date momentOf(ICalTime* time)
{
    return duzudevi::Date::fromUnixSeconds(double(i_cal_time_as_timet(time)));
}

QDate dayOf(ICalTime* time)
{
    return QDate(i_cal_time_get_year(time), i_cal_time_get_month(time), i_cal_time_get_day(time));
}

// Reads the clock fields as they stand and places them in the given zone, ignoring any zone the
// time itself carries.
QDateTime wallClock(ICalTime* time, const QTimeZone& zone)
{
    const QTime clock(i_cal_time_get_hour(time), i_cal_time_get_minute(time), i_cal_time_get_second(time));
    return QDateTime(dayOf(time), clock, zone);
}

// The names are checked too, since a zone created under an alias such as "Etc/UTC" need not
// compare equal to QTimeZone::utc().
bool isUtc(const QTimeZone& zone)
{
    static const QStringList names{"UTC", "Etc/UTC", "GMT", "Etc/GMT", "Z"};
    return zone == QTimeZone::utc() || names.contains(QString::fromUtf8(zone.id()));
}

// A time with a TZID that is a zone name is read by it; any other TZID is
// resolved by the list's own VTIMEZONEs; a time without one floats in the
// system's zone.
std::optional<duzudevi::Date> timedMoment(ICalTime* time, ICalProperty* property, ECalClient* client)
{
    if (i_cal_time_is_utc(time))
        return momentOf(time);
    GObjectRef<ICalParameter> tzidParameter
        = adoptGObject(i_cal_property_get_first_parameter(property, I_CAL_TZID_PARAMETER));
    const gchar* tzid = tzidParameter ? i_cal_parameter_get_tzid(tzidParameter.get()) : nullptr;
    if (!tzid || !*tzid)
        return duzudevi::Date::fromDateTime(wallClock(time, QTimeZone::systemTimeZone()));
    const QTimeZone named{QByteArray(tzid)};
    if (named.isValid())
        return duzudevi::Date::fromDateTime(wallClock(time, named));
    ICalTimezone* zone = nullptr;
    if (e_cal_client_get_timezone_sync(client, tzid, &zone, nullptr, nullptr) && zone)
        return duzudevi::Date::fromUnixSeconds(double(i_cal_time_as_timet_with_zone(time, zone)));
    // The zone is unknown to both Qt and the list, so no moment is given rather than a guessed
    // one.
    return std::nullopt;
}

// Removes every alarm, including those that other programs added.
void removeAlarms(ICalComponent* todo)
{
    while (GObjectRef<ICalComponent> alarm
           = adoptGObject(i_cal_component_get_first_component(todo, I_CAL_VALARM_COMPONENT)))
        i_cal_component_remove_component(todo, alarm.get());
}

// Adds an alarm that shows the reminder's title at a fixed moment. The title is read here, so a
// new title must be set before this runs.
void addAlarm(ICalComponent* todo, duzudevi::Date moment)
{
    ICalComponent* alarm = i_cal_component_new_valarm();
    i_cal_component_take_property(alarm, i_cal_property_new_action(I_CAL_ACTION_DISPLAY));
    GObjectRef<ICalTrigger> trigger = adoptGObject(i_cal_trigger_new_from_int(0));
    // Setting a time makes the trigger absolute; the zero it was created with is only a starting
    // value.
    i_cal_trigger_set_time(trigger.get(), utcTime(moment).get());
    i_cal_component_take_property(alarm, i_cal_property_new_trigger(trigger.get()));
    const gchar* summary = i_cal_component_get_summary(todo);
    i_cal_component_take_property(alarm, i_cal_property_new_description(summary ? summary : ""));
    i_cal_component_take_component(todo, alarm);
}

// Writes the due value in one of three forms: a bare date, a UTC time, or a wall-clock time with a
// TZID. The date is the one in the given zone: 22:30 UTC on 1 May is 2 May in a zone two hours
// ahead. Only timed values get an alarm, and old alarms must already be gone, since this adds one
// without looking.
void writeDue(ICalComponent* todo, const DeviceDates::Parsed& due, const QTimeZone& timeZone)
{
    const QDateTime local = due.date.toDateTime().toTimeZone(timeZone);
    // The null date is flagged as date-only and the null time is not; that flag decides which form
    // is written and how dueDate() reads it back.
    GObjectRef<ICalTime> time = adoptGObject(due.isDay ? i_cal_time_new_null_date() : i_cal_time_new_null_time());
    i_cal_time_set_date(time.get(), local.date().year(), local.date().month(), local.date().day());
    if (due.isDay) {
        replaceProperty(todo, I_CAL_DUE_PROPERTY, i_cal_property_new_due(time.get()));
        return;
    }
    if (isUtc(timeZone)) {
        replaceProperty(todo, I_CAL_DUE_PROPERTY, i_cal_property_new_due(utcTime(due.date).get()));
    } else {
        i_cal_time_set_time(time.get(), local.time().hour(), local.time().minute(), local.time().second());
        ICalProperty* property = i_cal_property_new_due(time.get());
        // Without the TZID the time would float and be read in the zone of whichever system opens
        // it.
        i_cal_property_take_parameter(property, i_cal_parameter_new_tzid(timeZone.id().constData()));
        replaceProperty(todo, I_CAL_DUE_PROPERTY, property);
    }
    addAlarm(todo, due.date);
}

// Only for the URL and DESCRIPTION kinds: anything but URL is written as a description. No text
// just removes the property.
void writeText(ICalComponent* todo, ICalPropertyKind kind, const std::optional<QString>& text)
{
    removeProperties(todo, kind);
    if (!text)
        return;
    const QByteArray utf8 = text->toUtf8();
    i_cal_component_take_property(todo, kind == I_CAL_URL_PROPERTY ? i_cal_property_new_url(utf8.constData())
                                                                    : i_cal_property_new_description(utf8.constData()));
}

// A text that is no link removes the link.
std::optional<QString> linkOf(const std::optional<QString>& text)
{
    if (!text || !QUrl(*text, QUrl::StrictMode).isValid())
        return std::nullopt;
    return text;
}

} // namespace

// Starts a reminder with a fresh uid and a timestamp, which iCalendar requires of every VTODO.
GObjectRef<ICalComponent> make()
{
    GObjectRef<ICalComponent> todo = adoptGObject(i_cal_component_new_vtodo());
    gchar* uid = e_util_generate_uid();
    i_cal_component_set_uid(todo.get(), uid);
    g_free(uid);
    i_cal_component_set_dtstamp(todo.get(), utcTime(duzudevi::Date::now()).get());
    return todo;
}

QString uidOf(ICalComponent* todo)
{
    return QString::fromUtf8(i_cal_component_get_uid(todo));
}

// A RECURRENCE-ID marks a changed single occurrence of a repeating reminder; these share the uid
// of their series, so they are left out.
bool isWholeReminder(ICalComponent* todo)
{
    return i_cal_component_isa(todo) == I_CAL_VTODO_COMPONENT && !firstProperty(todo, I_CAL_RECURRENCEID_PROPERTY);
}

// The due moment, and whether it stands for a whole day. None when it is missing, null or in a
// zone that cannot be resolved.
std::optional<std::pair<duzudevi::Date, bool>> dueDate(ICalComponent* todo, ECalClient* client)
{
    GObjectRef<ICalProperty> property = firstProperty(todo, I_CAL_DUE_PROPERTY);
    if (!property)
        return std::nullopt;
    GObjectRef<ICalTime> time = adoptGObject(i_cal_property_get_due(property.get()));
    if (!time || i_cal_time_is_null_time(time.get()))
        return std::nullopt;
    // startOfDay is used because midnight does not exist on some days when clocks change.
    if (i_cal_time_is_date(time.get()))
        return std::pair{duzudevi::Date::fromDateTime(dayOf(time.get()).startOfDay(QTimeZone::systemTimeZone())), true};
    const std::optional<duzudevi::Date> moment = timedMoment(time.get(), property.get(), client);
    if (!moment)
        return std::nullopt;
    return std::pair{*moment, false};
}

ReminderRecord record(ICalComponent* todo, ECalClient* client, const QString& listID, const QString& listTitle)
{
    ReminderRecord reminder;
    // The form that looking a reminder up by id relies on: list id, slash, uid.
    reminder.id = listID + '/' + uidOf(todo);
    reminder.title = nonEmptyText(i_cal_component_get_summary(todo)).value_or(QString());
    reminder.listID = listID;
    reminder.listTitle = listTitle;
    if (const auto due = dueDate(todo, client)) {
        reminder.due = due->first;
        reminder.dueIsDay = due->second;
    }
    GObjectRef<ICalProperty> completed = firstProperty(todo, I_CAL_COMPLETED_PROPERTY);
    if (completed)
        reminder.completed = momentOf(adoptGObject(i_cal_property_get_completed(completed.get())).get());
    // Programs may set only one of the two marks, so either counts; with the status alone the
    // completion time stays unset.
    reminder.isCompleted = completed || i_cal_component_get_status(todo) == I_CAL_STATUS_COMPLETED;
    if (GObjectRef<ICalProperty> priority = firstProperty(todo, I_CAL_PRIORITY_PROPERTY))
        reminder.priority = i_cal_property_get_priority(priority.get());
    reminder.notes = nonEmptyText(i_cal_component_get_description(todo));
    if (GObjectRef<ICalProperty> url = firstProperty(todo, I_CAL_URL_PROPERTY))
        reminder.url = nonEmptyText(i_cal_property_get_url(url.get()));
    return reminder;
}

// Writes only the fields that are set. The title goes first because the alarm made for a new due
// time copies it.
void apply(ICalComponent* todo, const ReminderChanges& changes, const QTimeZone& timeZone)
{
    if (changes.title)
        i_cal_component_set_summary(todo, changes.title->toUtf8().constData());
    if (changes.priority) {
        removeProperties(todo, I_CAL_PRIORITY_PROPERTY);
        // Zero means no priority, so the property is left out.
        if (*changes.priority != 0)
            i_cal_component_take_property(todo, i_cal_property_new_priority(*changes.priority));
    }
    if (changes.notes)
        writeText(todo, I_CAL_DESCRIPTION_PROPERTY, *changes.notes);
    if (changes.url)
        writeText(todo, I_CAL_URL_PROPERTY, linkOf(*changes.url));
    if (changes.due) {
        // Old alarms belong to the old due time, so they go whether it is replaced or removed.
        removeAlarms(todo);
        if (*changes.due)
            writeDue(todo, **changes.due, timeZone);
        else
            removeProperties(todo, I_CAL_DUE_PROPERTY);
    }
}

void setCompleted(ICalComponent* todo, bool completed, duzudevi::Date now)
{
    // All three marks must go, since record() still reports a reminder as completed when either
    // the time or the status remains.
    if (!completed) {
        removeProperties(todo, I_CAL_COMPLETED_PROPERTY);
        removeProperties(todo, I_CAL_PERCENTCOMPLETE_PROPERTY);
        removeProperties(todo, I_CAL_STATUS_PROPERTY);
        return;
    }
    // Completing a reminder twice keeps the first completion time.
    if (!firstProperty(todo, I_CAL_COMPLETED_PROPERTY))
        i_cal_component_take_property(todo, i_cal_property_new_completed(utcTime(now).get()));
    replaceProperty(todo, I_CAL_PERCENTCOMPLETE_PROPERTY, i_cal_property_new_percentcomplete(100));
    i_cal_component_set_status(todo, I_CAL_STATUS_COMPLETED);
}

} // namespace vosk::ReminderComponent
