/*
 * Reads the events of one calendar from Evolution Data Server and turns them into
 * CalendarOccurrence values for a time range. inRange queries a range widened by a day on each
 * side, takes each uid once, and either lets the client library expand it with components or lists
 * records alone through SeriesLister. Both ways build records with recordOf and drop what overlaps
 * finds outside the exact range. In SeriesLister the changed occurrences must be listed before the
 * series is expanded, because they say which starts to skip.
 */
#include "Core/DeviceData/Calendar/CalendarOccurrence.h"

#include "Core/DeviceData/Calendar/CalendarServiceError.h"
#include "Core/DeviceData/Calendar/CalendarSession.h"
#include "Core/DeviceData/Calendar/CalendarTimes.h"

#include <QSet>

#include <cmath>

namespace vosk {

namespace {

// Treats null and empty text alike as none, so the event's JSON leaves the member out.
std::optional<QString> nonEmptyText(const char* text)
{
    if (!text || !*text)
        return std::nullopt;
    return QString::fromUtf8(text);
}

bool hasProperty(ICalComponent* component, ICalPropertyKind kind)
{
    // The temporary reference releases the property at the end of the statement; only whether
    // there was one is kept.
    return GObjectRef<ICalProperty>(i_cal_component_get_first_property(component, kind)).get() != nullptr;
}

std::optional<QString> linkOf(ICalComponent* component)
{
    GObjectRef<ICalProperty> url(i_cal_component_get_first_property(component, I_CAL_URL_PROPERTY));
    if (!url)
        return std::nullopt;
    return nonEmptyText(i_cal_property_get_url(url.get()));
}

// "(occur-in-time-range? ...)" of two moments written as iCalendar UTC
// times: the query holds nothing but our own digits.
QByteArray timeRangeQuery(duzudevi::Date start, duzudevi::Date end)
{
    auto isoTime = [](duzudevi::Date moment) {
        // The returned text is allocated by the library, so it is copied and then freed. Unix
        // second 0 becomes "19700101T000000Z".
        gchar* text = isodate_from_time_t(time_t(std::floor(moment.unixSeconds())));
        QByteArray bytes(text);
        g_free(text);
        return bytes;
    };
    return "(occur-in-time-range? (make-time \"" + isoTime(start) + "\") (make-time \"" + isoTime(end) + "\"))";
}

// The service reads days as UTC dates; it is asked for a day more on each
// side, and the range is kept exactly here, with days in the system zone.
constexpr double marginSeconds = 86400.0;

// What collectOccurrence needs, passed through libecal's untyped data pointer. The pointers borrow
// inRange's values, and start and end are the exact range, not the widened one.
struct Collector {
    const CalendarRecord* calendar;
    QList<CalendarOccurrence>* occurrences;
    duzudevi::Date start;
    duzudevi::Date end;
};

// Where the occurrence ends, exclusive: the midnight after an all-day
// event's last day.
duzudevi::Date exclusiveEnd(const EventRecord& record)
{
    if (!record.isAllDay)
        return record.end;
    // Adds a calendar day instead of 86400 seconds, since a day with a clock change is shorter or
    // longer. A last day of 3 March ends at the midnight that begins 4 March.
    return CalendarTimes::midnight(CalendarTimes::dayOf(record.end).addDays(1));
}

// An event without length counts where it starts.
bool overlaps(const EventRecord& record, duzudevi::Date start, duzudevi::Date end)
{
    // The range is half-open. For a search from 10:00 to 11:00, an event from 09:00 to 10:00 is
    // out, while one that both starts and ends at 10:00 is in.
    const duzudevi::Date recordEnd = exclusiveEnd(record);
    if (recordEnd <= record.start)
        return record.start >= start && record.start < end;
    return record.start < end && recordEnd > start;
}

// Called for each expanded occurrence when components are kept. TRUE tells the library to go on,
// so it is returned for skipped occurrences too; FALSE would end the expansion early.
gboolean collectOccurrence(ICalComponent* component, ICalTime* start, ICalTime* end, gpointer data, GCancellable*,
                           GError**)
{
    auto* collector = static_cast<Collector*>(data);
    CalendarOccurrence occurrence;
    occurrence.record = CalendarOccurrence::recordOf(component, start, end, *collector->calendar);
    if (!overlaps(occurrence.record, collector->start, collector->end))
        return TRUE;
    // The component belongs to the library during the callback, so the occurrence keeps a clone of
    // its own.
    occurrence.component = GObjectRef<ICalComponent>(i_cal_component_clone(component));
    occurrence.uid = QString::fromUtf8(i_cal_component_get_uid(component));
    collector->occurrences->append(std::move(occurrence));
    return TRUE;
}

// Where an event without DTEND ends: after its DURATION, else a day after a
// date, else where it starts.
GObjectRef<ICalTime> impliedEnd(ICalComponent* component, ICalTime* start)
{
    GObjectRef<ICalProperty> duration(i_cal_component_get_first_property(component, I_CAL_DURATION_PROPERTY));
    if (duration) {
        GObjectRef<ICalDuration> length(i_cal_component_get_duration(component));
        return GObjectRef<ICalTime>(i_cal_time_add(start, length.get()));
    }
    // The start is cloned so that moving the end leaves it alone. A date of 1 March gives 2 March,
    // an exclusive end that recordOf turns back into a last day of 1 March.
    GObjectRef<ICalTime> end(i_cal_time_clone(start));
    if (i_cal_time_is_date(start))
        i_cal_time_adjust(end.get(), 1, 0, 0, 0);
    return end;
}

// A RECURRENCE-ID counts as well, so an occurrence changed alone is still marked as part of a
// series and takes the series path in inRange.
bool recurs(ICalComponent* component)
{
    return hasProperty(component, I_CAL_RRULE_PROPERTY) || hasProperty(component, I_CAL_RDATE_PROPERTY)
        || hasProperty(component, I_CAL_RECURRENCEID_PROPERTY);
}

// The records of a series' occurrences in a range, from libecal's
// expansion of its main component; an occurrence changed alone is listed as
// it was changed, in place of the one it stands for.
struct SeriesLister {
    // The pointers are borrowed from inRange, which runs the lister to its end before it frees the
    // components.
    ECalClient* client;
    ICalComponent* series;
    const CalendarRecord* calendar;
    duzudevi::Date start;
    duzudevi::Date end;
    QList<CalendarOccurrence>* occurrences;
    // The starts (as stored, in Unix seconds) that the changed ones replace.
    QSet<qint64> replacedStarts;

    void listChangedOnes(const QString& uid);
    void expand(duzudevi::Date wideStart, duzudevi::Date wideEnd);
};

// Goes through the stored components of the uid and takes those with a RECURRENCE-ID, which holds
// the start each one replaces; the main component has none and is passed over.
void SeriesLister::listChangedOnes(const QString& uid)
{
    GSList* stored = nullptr;
    if (!e_cal_client_get_objects_for_uid_sync(client, uid.toUtf8().constData(), &stored, nullptr, nullptr))
        return;
    for (GSList* item = stored; item; item = item->next) {
        ICalComponent* component = e_cal_component_get_icalcomponent(E_CAL_COMPONENT(item->data));
        GObjectRef<ICalTime> replaced = CalendarTimes::stored(client, component, I_CAL_RECURRENCEID_PROPERTY);
        if (!replaced)
            continue;
        // Noted before the range is tested: an occurrence moved from this week to next month is
        // not listed this week, yet its old start must still be kept out of the expansion.
        replacedStarts.insert(qint64(CalendarTimes::moment(replaced.get()).unixSeconds()));
        CalendarOccurrence changed = CalendarOccurrence::ofEvent(client, component, *calendar);
        if (overlaps(changed.record, start, end)) {
            // Only records are wanted on this path, so the clone made by ofEvent is let go.
            changed.component = {};
            occurrences->append(std::move(changed));
        }
    }
    g_slist_free_full(stored, g_object_unref);
}

// Receives each occurrence that expand generates. The texts come from the main component and only
// the times from the callback, so no copy of the event is made for each occurrence.
gboolean listOccurrence(ICalComponent*, ICalTime* start, ICalTime* end, gpointer data, GCancellable*, GError**)
{
    auto* lister = static_cast<SeriesLister*>(data);
    CalendarOccurrence occurrence;
    occurrence.record = CalendarOccurrence::recordOf(lister->series, start, end, *lister->calendar);
    // Matched in whole Unix seconds, the form listChangedOnes stored. A replaced start is skipped
    // here because its changed version is already in the list if it falls in the range.
    if (lister->replacedStarts.contains(qint64(occurrence.record.start.unixSeconds())))
        return TRUE;
    if (!overlaps(occurrence.record, lister->start, lister->end))
        return TRUE;
    occurrence.uid = QString::fromUtf8(i_cal_component_get_uid(lister->series));
    lister->occurrences->append(std::move(occurrence));
    return TRUE;
}

void SeriesLister::expand(duzudevi::Date wideStart, duzudevi::Date wideEnd)
{
    // The start is rounded down and the end up, so that cutting to whole seconds never narrows the
    // range: 1.5 to 2.5 becomes 1 to 3.
    GObjectRef<ICalTime> from(i_cal_time_new_from_timet_with_zone(time_t(std::floor(wideStart.unixSeconds())), 0,
                                                                 i_cal_timezone_get_utc_timezone()));
    GObjectRef<ICalTime> to(i_cal_time_new_from_timet_with_zone(time_t(std::ceil(wideEnd.unixSeconds())), 0,
                                                               i_cal_timezone_get_utc_timezone()));
    GError* error = nullptr;
    // Zone names in the event are looked up through the client; the system zone serves for times
    // that name none. The call is synchronous, so passing this as callback data is enough.
    if (!e_cal_recur_generate_instances_sync(series, from.get(), to.get(), listOccurrence, this,
                                             e_cal_client_tzlookup_cb, client, CalendarTimes::systemZone(), nullptr,
                                             &error))
        throwCalendarServiceError(error);
}

} // namespace

// Reads a stored component without expanding it. A start is required; a missing end is worked out
// by impliedEnd. The component is cloned, so the result does not depend on the list it came from.
CalendarOccurrence CalendarOccurrence::ofEvent(ECalClient* client, ICalComponent* component,
                                               const CalendarRecord& calendar)
{
    GObjectRef<ICalTime> start = CalendarTimes::stored(client, component, I_CAL_DTSTART_PROPERTY);
    if (!start)
        throw CalendarServiceError(QStringLiteral("The event has no start."));
    GObjectRef<ICalTime> end = CalendarTimes::stored(client, component, I_CAL_DTEND_PROPERTY);
    if (!end)
        end = impliedEnd(component, start.get());
    CalendarOccurrence occurrence;
    occurrence.record = recordOf(component, start.get(), end.get(), calendar);
    occurrence.component = GObjectRef<ICalComponent>(i_cal_component_clone(component));
    occurrence.uid = QString::fromUtf8(i_cal_component_get_uid(component));
    return occurrence;
}

EventRecord CalendarOccurrence::recordOf(ICalComponent* component, ICalTime* start, ICalTime* end,
                                         const CalendarRecord& calendar)
{
    EventRecord record;
    // The calendar id and the event's uid make the id. All occurrences of a series get the same
    // one, which is why a single occurrence also needs its start.
    record.id = calendar.id + u'/' + QString::fromUtf8(i_cal_component_get_uid(component));
    record.title = QString::fromUtf8(i_cal_component_get_summary(component));
    record.isAllDay = i_cal_time_is_date(start);
    record.start = CalendarTimes::moment(start);
    if (record.isAllDay) {
        // iCalendar's end date is the day after the last one.
        const QDate firstDay = CalendarTimes::dateOf(start);
        // A start of 1 March with an end of 4 March gives a last day of 3 March. If the end is the
        // start's own date, the maximum keeps the last day from falling before the first.
        const QDate lastDay = std::max(firstDay, CalendarTimes::dateOf(end).addDays(-1));
        record.end = CalendarTimes::midnight(lastDay);
    } else {
        record.end = CalendarTimes::moment(end);
    }
    record.calendarID = calendar.id;
    record.calendarTitle = calendar.title;
    record.location = nonEmptyText(i_cal_component_get_location(component));
    record.notes = nonEmptyText(i_cal_component_get_description(component));
    record.url = linkOf(component);
    record.recurs = recurs(component);
    return record;
}

QList<CalendarOccurrence> CalendarOccurrence::inRange(CalendarSession& session, const CalendarRecord& calendar,
                                                      duzudevi::Date start, duzudevi::Date end, Components kept)
{
    ECalClient* client = session.client(calendar.id);
    QList<CalendarOccurrence> occurrences;
    // The session returns null for a uid that is not among its calendars, which gives an empty
    // list; a calendar that cannot be opened throws instead.
    if (!client)
        return occurrences;
    const duzudevi::Date wideStart = start.addingSeconds(-marginSeconds);
    const duzudevi::Date wideEnd = end.addingSeconds(marginSeconds);
    GSList* components = nullptr;
    GError* error = nullptr;
    if (!e_cal_client_get_object_list_as_comps_sync(client, timeRangeQuery(wideStart, wideEnd).constData(), &components,
                                                    nullptr, &error))
        throwCalendarServiceError(error);

    // Gets the unwidened start and end, so events found only thanks to the margin are dropped
    // again.
    Collector collector{&calendar, &occurrences, start, end};
    const auto rangeStart = time_t(std::floor(wideStart.unixSeconds()));
    const auto rangeEnd = time_t(std::ceil(wideEnd.unixSeconds()));
    // The list holds a recurring event's main component; occurrences changed
    // alone come with its expansion, so each uid is expanded once.
    QSet<QString> expanded;
    for (GSList* item = components; item; item = item->next) {
        ICalComponent* component = e_cal_component_get_icalcomponent(E_CAL_COMPONENT(item->data));
        const QString uid = QString::fromUtf8(i_cal_component_get_uid(component));
        if (expanded.contains(uid))
            continue;
        expanded.insert(uid);
        if (kept == Components::left) {
            // A one-off event needs no expansion: its stored times are read directly and tested
            // against the range.
            if (!recurs(component)) {
                CalendarOccurrence event = ofEvent(client, component, calendar);
                event.component = {};
                if (overlaps(event.record, start, end))
                    occurrences.append(std::move(event));
                continue;
            }
            SeriesLister lister{client, component, &calendar, start, end, &occurrences, {}};
            // Must come before expand, whose callback reads the replacedStarts filled here;
            // otherwise a changed occurrence would appear twice, at its old time and its new one.
            lister.listChangedOnes(uid);
            // An occurrence changed alone has been listed; only a series expands.
            if (!hasProperty(component, I_CAL_RECURRENCEID_PROPERTY))
                lister.expand(wideStart, wideEnd);
            continue;
        }
        // With components kept, the client library expands the event over the widened range, and
        // collectOccurrence narrows the result to the exact one.
        e_cal_client_generate_instances_for_object_sync(client, component, rangeStart, rangeEnd, nullptr,
                                                        collectOccurrence, &collector);
    }
    // Frees the list and its components; what is returned holds only records and clones.
    g_slist_free_full(components, g_object_unref);
    return occurrences;
}

} // namespace vosk
