/*
 * Carries out the agent's calendar tools over a CalendarStore and turns the results into JSON
 * answers. A call checks the tool name, copies the integration into a coroutine frame and runs the
 * matching method there; other tools' members then pass through deviceAnswerText, while
 * delete_event's answer is written as it stands. Each method reads and checks its arguments before
 * it asks the store to search or change events, and reports bad input by throwing DeviceToolError.
 * Calendar names go through resolveCalendar, so the store receives calendar ids.
 */
#include "Core/DeviceData/Calendar/CalendarIntegration.h"

#include "Core/DeviceData/Calendar/CalendarJson.h"
#include "Core/DeviceData/Calendar/CalendarToolCatalog.h"
#include "Core/DeviceData/Calendar/EventKitCalendarStore.h"
#include "Core/DeviceData/DeviceArguments.h"
#include "Core/DeviceData/DeviceToolAnswer.h"
#include "Core/DeviceData/DeviceToolError.h"

#include <QRegularExpression>

#include <algorithm>

namespace vosk {

namespace {

using duzudevi::Date;
using duzudevi::Json;
using duzudevi::JSONValue;

const QString calendarIntegrationName = QStringLiteral("Calendar");
// Four years of 365 days: the longest range one search covers.
constexpr double longestRangeSeconds = 1460.0 * 86400.0;
// One hour: the length createEvent gives a timed event that names no end, so a start at 09:00 ends
// at 10:00.
constexpr double defaultEventSeconds = 3600.0;

DeviceToolError endNotAfterStart()
{
    return DeviceToolError(QStringLiteral("end must be after start."));
}

// Takes only a JSON true or false. A missing member, the number 1 or the text "true" gives none,
// so the caller's own default or the stored value stands.
std::optional<bool> booleanArgument(const QString& member, const Json& arguments)
{
    const auto found = arguments.find(member.toStdString());
    if (found == arguments.end() || !found->is_boolean())
        return std::nullopt;
    return found->get<bool>();
}

// null clears the text; a text that is not blank sets it, trimmed; anything
// else keeps it.
TextChange textChangeArgument(const QString& member, const Json& arguments)
{
    const auto found = arguments.find(member.toStdString());
    // Null is tested before the text because a null member and a missing one must end differently:
    // the first erases the stored text, the second keeps it.
    if (found != arguments.end() && found->is_null())
        return TextChange::clear();
    if (const auto text = deviceStringArgument(member, arguments))
        return TextChange::set(*text);
    return TextChange::leave();
}

// The whole numbers of an array, other elements left out; none for anything
// that is not an array.
std::optional<QList<qint64>> alertMinutesArgument(const Json& arguments)
{
    const auto found = arguments.find("alert_minutes");
    // An empty array passes this test and gives an empty list, which stays distinct from none for
    // a missing member.
    if (found == arguments.end() || !found->is_array())
        return std::nullopt;
    QList<qint64> minutes;
    for (const Json& element : *found) {
        if (const auto whole = JSONValue::fromAny(element).intValue())
            minutes.append(*whole);
    }
    return minutes;
}

// Exactly "future" means this occurrence and the later ones; a missing span or any other text
// gives false.
bool futureSpan(const Json& arguments)
{
    return deviceStringArgument(QStringLiteral("span"), arguments) == QStringLiteral("future");
}

// Lower-cases the query and cuts it at runs of white space, so " Team  Lunch " gives "team" and
// "lunch". The pattern is compiled once and shared by later calls.
QStringList queryWords(const QString& query)
{
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    return query.toLower().split(whitespace, Qt::SkipEmptyParts);
}

// Orders by start, then by title. Events equal in both keep the store's order, since findEvents
// sorts with a stable sort.
bool startsBefore(const EventRecord& a, const EventRecord& b)
{
    if (a.start != b.start)
        return a.start < b.start;
    return a.title < b.title;
}

bool isCalendarToolName(const QString& name)
{
    const auto& tools = CalendarIntegration::tools();
    return std::any_of(tools.begin(), tools.end(), [&](const duzudevi::CatalogTool& tool) { return tool.name == name; });
}

} // namespace

// Copies of an integration share one store through the pointer, so the copies made to run a call
// work on the same calendars.
CalendarIntegration::CalendarIntegration(std::shared_ptr<CalendarStore> store, DeviceDates dates, Clock now)
    : m_store(std::move(store))
    , m_dates(std::move(dates))
    , m_now(std::move(now))
{
}

CalendarIntegration CalendarIntegration::system()
{
    return CalendarIntegration(std::make_shared<EventKitCalendarStore>(), DeviceDates(), [] { return Date::now(); });
}

const std::vector<duzudevi::CatalogTool>& CalendarIntegration::tools()
{
    static const std::vector<duzudevi::CatalogTool> catalog = calendarToolCatalog();
    return catalog;
}

namespace {

// A copy of the integration lives in the frame, so the call outlives the
// value it was made from.
QCoro::Task<QString> answerText(CalendarIntegration integration, DeviceDates dates, Date now, QString toolName,
                                Json arguments)
{
    // delete_event returns here because its answer goes out without the "now" and "time_zone" that
    // deviceAnswerText adds to the others.
    if (toolName == QStringLiteral("delete_event")) {
        JSONValue::Object answer = co_await integration.deleteEvent(std::move(arguments));
        co_return JSONValue(std::move(answer)).jsonString();
    }
    // The last branch takes whatever name is left as update_event. That holds because runTool lets
    // through only names from the catalog; a tool added there needs its own branch here.
    JSONValue::Object members;
    if (toolName == QStringLiteral("list_calendars"))
        members = co_await integration.listCalendars(std::move(arguments));
    else if (toolName == QStringLiteral("find_events"))
        members = co_await integration.findEvents(std::move(arguments));
    else if (toolName == QStringLiteral("create_event"))
        members = co_await integration.createEvent(std::move(arguments));
    else
        members = co_await integration.updateEvent(std::move(arguments));
    co_return deviceAnswerText(dates, now, std::move(members));
}

// Refuses an unknown name before anything else runs. The tool function captures its values by
// copy, and answerText takes them by value, so neither depends on references into the caller.
QCoro::Task<PackToolOutcome> runTool(CalendarIntegration integration, DeviceDates dates, CalendarIntegration::Clock now,
                                     QString toolName, Json arguments)
{
    if (!isCalendarToolName(toolName))
        co_return PackToolOutcome::failure("Calendar has no tool " + toolName + ".");
    if (!arguments.is_object())
        arguments = Json::object();
    std::function<QCoro::Task<QString>()> tool = [integration, dates, now, toolName, arguments]() {
        // The clock is read when the answer is written.
        return answerText(integration, dates, now(), toolName, arguments);
    };
    co_return co_await runDeviceTool(calendarIntegrationName, std::move(tool));
}

} // namespace

// This is no coroutine itself: it passes copies of the integration, dates and clock to runTool, so
// the returned task does not need this object to stay alive.
QCoro::Task<PackToolOutcome> CalendarIntegration::call(QString toolName, Json arguments) const
{
    return runTool(*this, m_dates, m_now, std::move(toolName), std::move(arguments));
}

// Goes through all ids before it looks at a title, so a calendar whose title happens to equal
// another's id cannot win over it. Among equal titles the first in the store's order is taken.
QCoro::Task<CalendarRecord> CalendarIntegration::resolveCalendar(QString text) const
{
    const QList<CalendarRecord> calendars = co_await m_store->calendars();
    for (const CalendarRecord& calendar : calendars) {
        if (calendar.id == text)
            co_return calendar;
    }
    for (const CalendarRecord& calendar : calendars) {
        if (calendar.title.compare(text, Qt::CaseInsensitive) == 0)
            co_return calendar;
    }
    // Each name comes with its id, so that calendars sharing a title can still be told apart in
    // the next call.
    QStringList names;
    for (const CalendarRecord& calendar : calendars)
        names.append(calendar.title + " (" + calendar.id + ")");
    const QString list = names.isEmpty() ? QStringLiteral("none") : names.join(QStringLiteral(", "));
    throw DeviceToolError("No calendar is " + text + ". The calendars: " + list + ".");
}

QCoro::Task<JSONValue::Object> CalendarIntegration::listCalendars(Json) const
{
    const QList<CalendarRecord> calendars = co_await m_store->calendars();
    JSONValue::Array objects;
    for (const CalendarRecord& calendar : calendars)
        objects.push_back(CalendarJson::calendar(calendar));
    co_return JSONValue::Object{{"calendars", JSONValue(std::move(objects))}};
}

QCoro::Task<JSONValue::Object> CalendarIntegration::findEvents(Json arguments) const
{
    const DeviceDates::Parsed start = m_dates.requiredDate(QStringLiteral("start"), arguments);
    const DeviceDates::Parsed end = m_dates.requiredDate(QStringLiteral("end"), arguments);
    const Date searchStart = start.date;
    // A day given as the end is covered whole, to the next midnight.
    const Date searchEnd = end.isDay ? m_dates.nextMidnight(end.date) : end.date;
    // Checked after a day's end has been moved to the next midnight, so the same day given as
    // start and end is a valid search of that one day. Two equal times are refused.
    if (searchEnd <= searchStart)
        throw endNotAfterStart();
    // The limit is 126,144,000 seconds; a range of exactly that length still passes.
    if (searchEnd.secondsSince(searchStart) > longestRangeSeconds)
        throw DeviceToolError(
            QStringLiteral("The range is longer than the four years Calendar searches at once; split it."));

    // Stays none when no calendar is named, so the store gets no filter; a named calendar becomes
    // a list of one id.
    std::optional<QStringList> calendarIDs;
    if (const auto calendar = deviceStringArgument(QStringLiteral("calendar"), arguments)) {
        const CalendarRecord record = co_await resolveCalendar(*calendar);
        calendarIDs = QStringList{record.id};
    }
    QList<EventRecord> events = co_await m_store->events(searchStart, searchEnd, calendarIDs);

    // The words are matched here, on the events the store returned for the range, not by the
    // store's search.
    if (const auto query = deviceStringArgument(QStringLiteral("query"), arguments)) {
        const QStringList words = queryWords(*query);
        events.removeIf([&](const EventRecord& event) { return !event.matches(words); });
    }
    std::stable_sort(events.begin(), events.end(), startsBefore);

    JSONValue::Array objects;
    for (const EventRecord& event : events)
        objects.push_back(CalendarJson::event(event, m_dates));
    co_return JSONValue::Object{{"events", JSONValue(std::move(objects))}};
}

QCoro::Task<JSONValue::Object> CalendarIntegration::createEvent(Json arguments) const
{
    const auto title = deviceStringArgument(QStringLiteral("title"), arguments);
    if (!title)
        throw DeviceToolError(QStringLiteral("title is required."));
    const DeviceDates::Parsed start = m_dates.requiredDate(QStringLiteral("start"), arguments);
    // An explicit all_day wins; without one, a start given as a day makes the event all-day and a
    // start with a time makes it timed.
    const bool allDay = booleanArgument(QStringLiteral("all_day"), arguments).value_or(start.isDay);
    const auto end = m_dates.date(QStringLiteral("end"), arguments);

    // Without an end, an all-day event gets its first day as its last, and a timed one lasts
    // defaultEventSeconds.
    Date endMoment = allDay ? start.date : start.date.addingSeconds(defaultEventSeconds);
    if (end) {
        // An all-day end names the last day, so it may equal the start for a one-day event. A
        // timed event must end strictly later than it starts.
        const bool endFits = allDay ? end->date >= start.date : end->date > start.date;
        if (!endFits)
            throw endNotAfterStart();
        endMoment = end->date;
    }

    EventChanges changes;
    changes.title = *title;
    changes.start = start.date;
    changes.end = endMoment;
    changes.isAllDay = allDay;
    if (const auto calendarText = deviceStringArgument(QStringLiteral("calendar"), arguments)) {
        const CalendarRecord calendar = co_await resolveCalendar(*calendarText);
        // A read-only calendar is refused by its title before the store is asked to create
        // anything.
        if (!calendar.isWritable)
            throw DeviceToolError(calendar.title + " does not take new events.");
        changes.calendarID = calendar.id;
    }
    // A new event has no earlier text to clear, so location, notes and url are set only when a
    // text is given, without textChangeArgument.
    if (const auto location = deviceStringArgument(QStringLiteral("location"), arguments))
        changes.location = TextChange::set(*location);
    if (const auto notes = deviceStringArgument(QStringLiteral("notes"), arguments))
        changes.notes = TextChange::set(*notes);
    if (const auto url = deviceStringArgument(QStringLiteral("url"), arguments))
        changes.url = TextChange::set(*url);
    changes.alertMinutes = alertMinutesArgument(arguments);

    // The answer is built from the record the store returns, so it carries the new event's id,
    // which update_event and delete_event ask for.
    const EventRecord created = co_await m_store->createEvent(std::move(changes));
    co_return JSONValue::Object{{"created", CalendarJson::event(created, m_dates)}};
}

// Fills in only what the arguments name; the members left unset stand for values to keep. The id
// picks the event, and occurrence_start with span says which part of a series is meant.
QCoro::Task<JSONValue::Object> CalendarIntegration::updateEvent(Json arguments) const
{
    const QString id = requiredDeviceId(arguments);
    EventChanges changes;
    changes.title = deviceStringArgument(QStringLiteral("title"), arguments);
    if (const auto start = m_dates.date(QStringLiteral("start"), arguments))
        changes.start = start->date;
    if (const auto end = m_dates.date(QStringLiteral("end"), arguments))
        changes.end = end->date;
    changes.isAllDay = booleanArgument(QStringLiteral("all_day"), arguments);
    // Compared only when both are given; a lone start or end is not checked against the stored
    // event here. Equal moments pass, as a one-day all-day event has them.
    if (changes.start && changes.end && *changes.end < *changes.start)
        throw endNotAfterStart();
    if (const auto calendarText = deviceStringArgument(QStringLiteral("calendar"), arguments)) {
        const CalendarRecord calendar = co_await resolveCalendar(*calendarText);
        changes.calendarID = calendar.id;
    }
    changes.location = textChangeArgument(QStringLiteral("location"), arguments);
    changes.notes = textChangeArgument(QStringLiteral("notes"), arguments);
    changes.url = textChangeArgument(QStringLiteral("url"), arguments);

    // Takes back the "occurrence_start" that CalendarJson::event writes for recurring events,
    // since all occurrences of a series share one id.
    std::optional<Date> occurrenceStart;
    if (const auto occurrence = m_dates.date(QStringLiteral("occurrence_start"), arguments))
        occurrenceStart = occurrence->date;

    const EventRecord updated =
        co_await m_store->updateEvent(id, occurrenceStart, futureSpan(arguments), std::move(changes));
    co_return JSONValue::Object{{"updated", CalendarJson::event(updated, m_dates)}};
}

QCoro::Task<JSONValue::Object> CalendarIntegration::deleteEvent(Json arguments) const
{
    const QString id = requiredDeviceId(arguments);
    std::optional<Date> occurrenceStart;
    if (const auto occurrence = m_dates.date(QStringLiteral("occurrence_start"), arguments))
        occurrenceStart = occurrence->date;
    // Kept in a variable because the store and the answer must agree: the answer says "future" or
    // "this" for the span that was really deleted.
    const bool future = futureSpan(arguments);
    co_await m_store->deleteEvent(id, occurrenceStart, future);
    co_return JSONValue::Object{{"deleted", id}, {"span", future ? "future" : "this"}};
}

} // namespace vosk
