/*
 * Carries out the calendar operations against Evolution Data Server. Each public method packs its
 * arguments into a job and awaits it on the EdsWorker, where the blocking calls are made. A job
 * opens its own CalendarSession, finds the event its id names, edits a copy of the component,
 * saves it and reads the calendar again for the record to return. Problems the model can act on
 * are thrown as DeviceToolError, and failures reported by the service when saving or removing go
 * through throwCalendarServiceError. Only requestAccess turns failures into a plain false.
 */
#include "Core/DeviceData/Calendar/EventKitStore.h"

#include "Configuration/Vidiv.h"
#include "Core/DeviceData/Calendar/CalendarOccurrence.h"
#include "Core/DeviceData/Calendar/CalendarServiceError.h"
#include "Core/DeviceData/Calendar/CalendarSession.h"
#include "Core/DeviceData/Calendar/CalendarTimes.h"
#include "Core/DeviceData/Calendar/EventComponentWriter.h"
#include "Core/DeviceData/DeviceDateFormatter.h"
#include "Core/DeviceData/DeviceToolError.h"
#include "Core/DeviceData/EdsHeaders.h"
#include "Core/DeviceData/EdsWorker.h"
#include "MCP/IntegrationErrorDetail.h"

#include <QSet>
#include <QTimeZone>

#include <cmath>

namespace vosk {

namespace {

using duzudevi::Date;

// How far from a given occurrence start the occurrences are looked for, and
// how close one must start to be the one meant.
constexpr double occurrenceSearchSeconds = 86400.0;
// Stored times have whole seconds, so a start of 10:00:00.6 comes back as 10:00:00 and must still
// match. The comparison is strict: a full second apart is no match.
constexpr double occurrenceToleranceSeconds = 1.0;

CalendarSession eventCalendars()
{
    // Called inside a job, so that the session is created, used and dropped on the worker thread.
    return CalendarSession(EdsWorker::shared().registry(), E_CAL_CLIENT_SOURCE_TYPE_EVENTS);
}

QString titleOrThatEvent(const QString& title)
{
    return title.isEmpty() ? QStringLiteral("That event") : title;
}

DeviceToolError noEventWithId(const QString& id)
{
    // One message serves a malformed id, an unknown calendar and an event that could not be
    // fetched; in each case the remedy is to search again.
    return DeviceToolError("No event has the id " + id + ". Find it again with find_events.");
}

// The event or occurrence an id (and occurrence start) names, and where it lives.
struct FoundEvent {
    CalendarRecord calendar;
    // Borrowed from the CalendarSession, which holds the reference, so a FoundEvent must not be
    // used after its session is gone.
    ECalClient* client = nullptr;
    // For a one-off event this is the event itself, so callers can read the record and component
    // the same way in both cases.
    CalendarOccurrence occurrence;
    // One occurrence of a recurring event, rather than a one-off event.
    bool isOccurrence = false;
};

bool startsAt(const CalendarOccurrence& occurrence, const QString& uid, Date start)
{
    // The uid has to match too, since unrelated events may start at the same moment.
    return occurrence.uid == uid
        && std::abs(occurrence.record.start.secondsSince(start)) < occurrenceToleranceSeconds;
}

bool isSeries(ICalComponent* component)
{
    // A series may repeat by rule (RRULE) or by listed dates (RDATE); either one makes an
    // occurrence start necessary.
    return GObjectRef<ICalProperty>(i_cal_component_get_first_property(component, I_CAL_RRULE_PROPERTY)).get()
        || GObjectRef<ICalProperty>(i_cal_component_get_first_property(component, I_CAL_RDATE_PROPERTY)).get();
}

// Ids are "<calendar uid>/<event uid>"; an event's uid may hold slashes itself.
FoundEvent findEvent(CalendarSession& session, const QString& id, std::optional<Date> occurrenceStart)
{
    // Splits at the first slash only: "work/ab/c" is event "ab/c" in calendar "work". An id
    // without a slash, or with nothing before or after it, is refused.
    const qsizetype slash = id.indexOf(u'/');
    if (slash <= 0 || slash == id.size() - 1)
        throw noEventWithId(id);
    const QString calendarUid = id.left(slash);
    const QString uid = id.mid(slash + 1);
    // Checked before asking for the client, which would be null for a calendar that is not there.
    const auto calendar = session.record(calendarUid);
    if (!calendar)
        throw noEventWithId(id);
    FoundEvent found;
    found.calendar = *calendar;
    found.client = session.client(calendarUid);

    GObjectRef<ICalComponent> stored;
    // No recurrence id is passed, so this asks for the event as a whole; single occurrences are
    // looked up below.
    if (!e_cal_client_get_object_sync(found.client, uid.toUtf8().constData(), nullptr, stored.out(), nullptr, nullptr))
        throw noEventWithId(id);
    const bool recurring = isSeries(stored.get());
    const CalendarOccurrence event = CalendarOccurrence::ofEvent(found.client, stored.get(), found.calendar);

    if (occurrenceStart) {
        // Looks a day to either side, then lets startsAt pick. For 10:00 on 4 May the range runs
        // from 10:00 on 3 May to 10:00 on 5 May, and only an occurrence of this uid starting
        // within a second of 10:00 on 4 May is taken.
        const QList<CalendarOccurrence> nearby = CalendarOccurrence::inRange(
            session, found.calendar, occurrenceStart->addingSeconds(-occurrenceSearchSeconds),
            occurrenceStart->addingSeconds(occurrenceSearchSeconds));
        for (const CalendarOccurrence& occurrence : nearby) {
            if (startsAt(occurrence, uid, *occurrenceStart)) {
                found.occurrence = occurrence;
                // A one-off event can match here as well, and then stays marked as one-off, so it
                // is changed or deleted whole.
                found.isOccurrence = recurring || occurrence.record.recurs;
                return found;
            }
        }
        // Never the whole series in place of an occurrence that is not there.
        if (recurring) {
            const DeviceDateFormatter format(QStringLiteral("yyyy-MM-dd'T'HH:mm:ssXXXXX"), QTimeZone::systemTimeZone());
            throw DeviceToolError("No occurrence of " + titleOrThatEvent(event.record.title) + " starts at "
                                  + format.string(*occurrenceStart) + ". Find it again with find_events.");
        }
    } else if (recurring) {
        // Without a start there is no telling which occurrence is meant, so a series is refused
        // rather than changed as a whole.
        throw DeviceToolError(titleOrThatEvent(event.record.title)
                              + " recurs: give occurrence_start, as find_events gave it, to say which occurrence.");
    }
    // Only an event that is not a series gets this far. If a start was given but matched nothing,
    // it is ignored, as the id alone is enough.
    found.occurrence = event;
    return found;
}

void refuseUnlessWritable(const FoundEvent& found)
{
    // Both the update and the delete job ask this right after findEvent, before anything is
    // written.
    if (e_client_is_readonly(E_CLIENT(found.client)))
        throw DeviceToolError(found.calendar.title + " cannot be changed.");
}

void addSystemZone(ECalClient* client, ICalComponent* component)
{
    // Has to run before the component is saved: its times name a zone by TZID, and the calendar
    // needs that zone's definition to interpret them.
    if (!EventComponentWriter::usesSystemZone(component))
        return;
    GError* error = nullptr;
    if (!e_cal_client_add_timezone_sync(client, CalendarTimes::systemZone(), nullptr, &error))
        throwCalendarServiceError(error);
}

// Where an event's days or times end, exclusive, for looking it up again.
Date lookupEnd(const EventRecord& record)
{
    // The record's end lies on the last day itself, so the exclusive end is the next midnight: a
    // last day of 5 May gives midnight on 6 May.
    if (record.isAllDay)
        return CalendarTimes::midnight(CalendarTimes::dayOf(record.end).addDays(1));
    // An event of no length would make an empty range. One at 10:00 is looked up until 10:00:01
    // instead.
    return std::max(record.end, record.start.addingSeconds(occurrenceToleranceSeconds));
}

QSet<QString> uidsBetween(CalendarSession& session, const CalendarRecord& calendar, Date start, Date end)
{
    // updateEventJob takes this snapshot before saving, so that savedEvent can tell which uids the
    // change brought in.
    QSet<QString> uids;
    for (const CalendarOccurrence& occurrence : CalendarOccurrence::inRange(session, calendar, start, end))
        uids.insert(occurrence.uid);
    return uids;
}

// The saved event as the calendar now expands it: the occurrence of one of
// the uids starting at the start, preferring a uid the calendar did not
// have (the later part of a series split by a change of its future).
std::optional<EventRecord> savedEvent(CalendarSession& session, const CalendarRecord& calendar, const EventRecord& written,
                                      const QString& uid, const QSet<QString>& uidsBefore)
{
    // The range may also return events that merely overlap it, which is why the start is compared
    // again in the loop.
    const QList<CalendarOccurrence> occurrences =
        CalendarOccurrence::inRange(session, calendar, written.start, lookupEnd(written));
    std::optional<EventRecord> sameUid;
    for (const CalendarOccurrence& occurrence : occurrences) {
        const bool isNew = !uidsBefore.contains(occurrence.uid);
        if (std::abs(occurrence.record.start.secondsSince(written.start)) >= occurrenceToleranceSeconds)
            continue;
        // When changing the future of series A makes the service create series B from that start
        // on, B is not in the earlier snapshot and is returned in preference to A.
        if (isNew && occurrence.uid != uid)
            return occurrence.record;
        // Remembered rather than returned at once, because an occurrence with a new uid may still
        // follow in the list.
        if (occurrence.uid == uid && !sameUid)
            sameUid = occurrence.record;
    }
    return sameUid;
}

EventRecord writtenRecord(const EventRecord& current, const EventChanges& changes)
{
    // Merges only the times, which are what the lookup after saving searches by.
    EventRecord written = current;
    written.start = changes.start.value_or(current.start);
    written.end = changes.end.value_or(current.end);
    written.isAllDay = changes.isAllDay.value_or(current.isAllDay);
    return written;
}

GObjectRef<ICalComponent> changedComponent(ICalComponent* original, const EventChanges& changes,
                                           const EventRecord& current)
{
    // Works on a copy, so the component held by the found event stays as the calendar gave it,
    // even if a change is refused halfway.
    GObjectRef<ICalComponent> component(i_cal_component_clone(original));
    EventComponentWriter::write(component.get(), changes, current);
    // Comes after write() so that the alarms carry the new title. Without alert minutes the copied
    // alarms stay; an empty list removes them.
    if (changes.alertMinutes)
        EventComponentWriter::replaceAlarms(component.get(), *changes.alertMinutes);
    return component;
}

QString createIn(ECalClient* client, ICalComponent* component)
{
    addSystemZone(client, component);
    gchar* uid = nullptr;
    GError* error = nullptr;
    if (!e_cal_client_create_object_sync(client, component, E_CAL_OPERATION_FLAG_NONE, &uid, nullptr, &error))
        throwCalendarServiceError(error);
    // The uid the service reports takes precedence over the component's own, which serves only
    // when none is reported.
    const QString created = uid ? QString::fromUtf8(uid) : QString::fromUtf8(i_cal_component_get_uid(component));
    g_free(uid);
    return created;
}

void removeFrom(ECalClient* client, const QString& uid, const char* recurrenceId, ECalObjModType span)
{
    GError* error = nullptr;
    // With a null recurrence id and E_CAL_OBJ_MOD_ALL the whole event goes. For part of a series
    // the id names the occurrence, and the span says whether the later ones go with it.
    if (!e_cal_client_remove_object_sync(client, uid.toUtf8().constData(), recurrenceId, span,
                                         E_CAL_OPERATION_FLAG_NONE, nullptr, &error))
        throwCalendarServiceError(error);
}

// The saved event's record, or the one written when the calendar does not
// show it again (outside every range it expands, say).
EventRecord recordAfterSaving(CalendarSession& session, const CalendarRecord& calendar, const EventRecord& written,
                              const QString& uid, const QSet<QString>& uidsBefore)
{
    if (const auto saved = savedEvent(session, calendar, written, uid, uidsBefore))
        return *saved;
    // The id is put together in the form findEvent splits, calendar uid, slash, event uid, so the
    // record can still be used for a later change.
    EventRecord fallback = written;
    fallback.id = calendar.id + u'/' + uid;
    fallback.calendarID = calendar.id;
    fallback.calendarTitle = calendar.title;
    return fallback;
}

EventRecord createEventJob(const EventChanges& changes)
{
    CalendarSession session = eventCalendars();
    std::optional<QString> calendarUid;
    // A calendar id that no record matches is not an error here: the event goes to the default
    // calendar.
    if (changes.calendarID && session.record(*changes.calendarID))
        calendarUid = changes.calendarID;
    else
        calendarUid = session.defaultUid();
    if (!calendarUid)
        throw DeviceToolError(QStringLiteral("There is no calendar to add events to."));
    const CalendarRecord calendar = *session.record(*calendarUid);
    ECalClient* client = session.client(*calendarUid);

    GObjectRef<ICalComponent> blank(i_cal_component_new_vevent());
    gchar* newUid = e_util_generate_uid();
    i_cal_component_set_uid(blank.get(), newUid);
    g_free(newUid);
    // Stands in for the current event and fills in times the changes leave out. With only a start
    // of 10:00, the event both starts and ends at 10:00; an all-day event with only a start covers
    // that one day.
    EventRecord written;
    written.start = changes.start.value_or(Date());
    written.end = changes.end.value_or(written.start);
    written.isAllDay = changes.isAllDay.value_or(false);
    GObjectRef<ICalComponent> component = changedComponent(blank.get(), changes, written);
    const QString uid = createIn(client, component.get());
    return recordAfterSaving(session, calendar, written, uid, {});
}

// A one-off event goes to the other calendar whole: made there, then
// removed here.
EventRecord moveEvent(CalendarSession& session, const FoundEvent& found, const CalendarRecord& target,
                      ICalComponent* component, const EventRecord& written)
{
    ECalClient* targetClient = session.client(target.id);
    // Creating comes first: if it fails, it throws before the removal, and the original is still
    // in its calendar.
    const QString uid = createIn(targetClient, component);
    removeFrom(found.client, found.occurrence.uid, nullptr, E_CAL_OBJ_MOD_ALL);
    // The event's id changes with the move, since it begins with the calendar's uid; the caller
    // needs the id in this record from now on.
    return recordAfterSaving(session, target, written, uid, {});
}

EventRecord updateEventJob(const QString& id, std::optional<Date> occurrenceStart, bool future, const EventChanges& changes)
{
    CalendarSession session = eventCalendars();
    const FoundEvent found = findEvent(session, id, occurrenceStart);
    refuseUnlessWritable(found);
    // For a series this is the occurrence, not the first event. Changing only the end of the 10:00
    // to 11:00 occurrence on 4 May to 12:00 therefore writes 10:00 to 12:00 on 4 May.
    const EventRecord& current = found.occurrence.record;
    const EventRecord written = writtenRecord(current, changes);
    GObjectRef<ICalComponent> component = changedComponent(found.occurrence.component.get(), changes, current);

    std::optional<CalendarRecord> target;
    // Stays empty when the named calendar is the one the event is in or is not known; the event is
    // then changed where it is.
    if (changes.calendarID && *changes.calendarID != found.calendar.id)
        target = session.record(*changes.calendarID);
    if (target) {
        // Refused before anything has been written to either calendar.
        if (found.isOccurrence)
            throw DeviceToolError(titleOrThatEvent(current.title)
                                  + " recurs, and only a one-off event can move to another calendar.");
        return moveEvent(session, found, *target, component.get(), written);
    }

    // The span matters only for a series; a one-off event is always replaced whole.
    ECalObjModType span = E_CAL_OBJ_MOD_ALL;
    if (found.isOccurrence) {
        span = future ? E_CAL_OBJ_MOD_THIS_AND_FUTURE : E_CAL_OBJ_MOD_THIS;
        // One occurrence changed alone keeps no rule of its own; the service
        // splits the series itself for a change of the future.
        if (!future)
            EventComponentWriter::removeRecurrence(component.get());
    }
    // Has to be taken before the save, or the uid of a newly split series would already count as
    // known. It covers the same range savedEvent searches afterwards.
    const QSet<QString> uidsBefore = uidsBetween(session, found.calendar, written.start, lookupEnd(written));
    addSystemZone(found.client, component.get());
    GError* error = nullptr;
    if (!e_cal_client_modify_object_sync(found.client, component.get(), span, E_CAL_OPERATION_FLAG_NONE, nullptr,
                                         &error))
        throwCalendarServiceError(error);
    return recordAfterSaving(session, found.calendar, written, found.occurrence.uid, uidsBefore);
}

// The occurrence's RECURRENCE-ID as UTC text, which the service matches
// whatever zone the calendar itself names.
QByteArray recurrenceIdOf(ECalClient* client, ICalComponent* component)
{
    // Read through stored() so that the time carries its zone, without which it could not be
    // converted to UTC.
    GObjectRef<ICalTime> recurrenceId = CalendarTimes::stored(client, component, I_CAL_RECURRENCEID_PROPERTY);
    if (!recurrenceId)
        return {};
    // Dates stay dates, as "20240504". A time of 10:00 in a zone two hours ahead becomes
    // "20240504T080000Z".
    if (!i_cal_time_is_date(recurrenceId.get()) && !i_cal_time_is_utc(recurrenceId.get()))
        recurrenceId = GObjectRef<ICalTime>(
            i_cal_time_convert_to_zone(recurrenceId.get(), i_cal_timezone_get_utc_timezone()));
    gchar* text = i_cal_time_as_ical_string(recurrenceId.get());
    QByteArray utcText(text);
    g_free(text);
    return utcText;
}

void deleteEventJob(const QString& id, std::optional<Date> occurrenceStart, bool future)
{
    CalendarSession session = eventCalendars();
    const FoundEvent found = findEvent(session, id, occurrenceStart);
    refuseUnlessWritable(found);
    // A one-off event has no occurrences to choose from, so the future flag has no effect on it.
    if (!found.isOccurrence) {
        removeFrom(found.client, found.occurrence.uid, nullptr, E_CAL_OBJ_MOD_ALL);
        return;
    }
    // The id comes from the occurrence's own component, not from the start the caller gave, which
    // need only be within a second of it.
    const QByteArray recurrenceId = recurrenceIdOf(found.client, found.occurrence.component.get());
    removeFrom(found.client, found.occurrence.uid, recurrenceId.isEmpty() ? nullptr : recurrenceId.constData(),
               future ? E_CAL_OBJ_MOD_THIS_AND_FUTURE : E_CAL_OBJ_MOD_THIS);
}

QList<EventRecord> eventsJob(Date start, Date end, const std::optional<QStringList>& calendarIDs)
{
    CalendarSession session = eventCalendars();
    QList<EventRecord> events;
    for (const CalendarRecord& calendar : session.records()) {
        // No list means every calendar, while an empty list matches none and gives an empty
        // result.
        if (calendarIDs && !calendarIDs->contains(calendar.id))
            continue;
        const QList<CalendarOccurrence> occurrences =
            CalendarOccurrence::inRange(session, calendar, start, end, CalendarOccurrence::Components::left);
        // Only the records are kept. A later change or deletion fetches the component again by the
        // record's id.
        for (const CalendarOccurrence& occurrence : occurrences)
            events.append(occurrence.record);
    }
    return events;
}

bool accessJob(EventKitEntityType type)
{
    const ECalClientSourceType sourceType =
        type == EventKitEntityType::reminder ? E_CAL_CLIENT_SOURCE_TYPE_TASKS : E_CAL_CLIENT_SOURCE_TYPE_EVENTS;
    CalendarSession session(EdsWorker::shared().registry(), sourceType);
    const auto uid = session.defaultUid();
    // Having nothing to open counts as a failure, so the job either returns true or throws.
    if (!uid)
        throw CalendarServiceError(QStringLiteral("There is no calendar or task list to open."));
    // Opening the default calendar or list is itself the test of access; the client is not needed,
    // only the exception a failed opening throws.
    session.client(*uid);
    return true;
}

} // namespace

EventKitStore& EventKitStore::shared()
{
    // Created on the first call and kept for the rest of the program, so every caller shares one
    // instance.
    static EventKitStore store;
    return store;
}

QCoro::Task<bool> EventKitStore::requestAccess(EventKitEntityType type)
{
    std::function<bool()> job = [type] { return accessJob(type); };
    QString detail;
    try {
        co_return co_await EdsWorker::shared().run<bool>(std::move(job));
    } catch (const std::exception& error) {
        // Keeps only the text of the error, so the logging can happen after the handler has ended.
        detail = duzudevi::integrationErrorDetail(error);
    }
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning,
                                   QStringLiteral("Evolution Data Server's access request failed"),
                                   {{"action", "request_device_access"},
                                    {"kind", type == EventKitEntityType::reminder ? "reminders" : "calendar"},
                                    {"error", detail}});
    // Reached only after an exception. The caller sees a refusal, and the reason is in the log
    // alone.
    co_return false;
}

QCoro::Task<QList<CalendarRecord>> EventKitStore::calendars()
{
    // The session is a temporary inside the job: it is gone once the records have been collected,
    // and only those leave the worker.
    std::function<QList<CalendarRecord>()> job = [] { return eventCalendars().records(); };
    co_return co_await EdsWorker::shared().run<QList<CalendarRecord>>(std::move(job));
}

QCoro::Task<QList<EventRecord>> EventKitStore::events(Date start, Date end, std::optional<QStringList> calendarIDs)
{
    // Captures by value, so the job has its own copies of the arguments on the worker thread.
    std::function<QList<EventRecord>()> job = [start, end, calendarIDs] { return eventsJob(start, end, calendarIDs); };
    co_return co_await EdsWorker::shared().run<QList<EventRecord>>(std::move(job));
}

QCoro::Task<EventRecord> EventKitStore::createEvent(EventChanges changes)
{
    // The changes are copied into the job, which hands its own copy to createEventJob by
    // reference.
    std::function<EventRecord()> job = [changes] { return createEventJob(changes); };
    co_return co_await EdsWorker::shared().run<EventRecord>(std::move(job));
}

QCoro::Task<EventRecord> EventKitStore::updateEvent(QString id, std::optional<Date> occurrenceStart, bool future,
                                                    EventChanges changes)
{
    // Finding, changing and reading back happen in a single job, because they share one session
    // and the clients it holds.
    std::function<EventRecord()> job = [id, occurrenceStart, future, changes] {
        return updateEventJob(id, occurrenceStart, future, changes);
    };
    co_return co_await EdsWorker::shared().run<EventRecord>(std::move(job));
}

QCoro::Task<void> EventKitStore::deleteEvent(QString id, std::optional<Date> occurrenceStart, bool future)
{
    std::function<void()> job = [id, occurrenceStart, future] { deleteEventJob(id, occurrenceStart, future); };
    // There is no result to return, but awaiting the job still passes its exceptions on to the
    // caller.
    co_await EdsWorker::shared().run<void>(std::move(job));
}

} // namespace vosk
