/*
 * Calls the calendar tools with JSON arguments and checks both the answer text and what reached
 * the calendar store. The fixture's call() builds a CalendarIntegration over a FakeCalendarStore,
 * with Berlin time and a fixed clock, and runs the returned task to its end. The fake records the
 * range asked for and the changes requested, and answers from lists the test fills in, so argument
 * parsing, searching and sorting are tested without a real calendar. answerOf() and failureOf()
 * wrap call() for the two outcomes. The last test reads the static tool list and needs no store.
 */
#include "Core/DeviceData/Calendar/CalendarIntegration.h"
#include "Core/DeviceData/DeviceToolError.h"

#include "RunTask.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <stdexcept>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::calendar_integration_tests {
namespace {

using duzudevi::Date;
using duzudevi::Json;

// A fixed zone with daylight saving time: offsets in the expected strings do not depend on the
// machine, and the change on 25 October can be tested.
const QTimeZone berlin("Europe/Berlin");

// A moment in Berlin wall-clock time. Without hour and minute it is that day's midnight, the form
// in which the tests expect a date given without a time.
Date at(int year, int month, int day, int hour = 0, int minute = 0)
{
    return Date::fromDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute), berlin));
}

// A calendar store that keeps what it was asked and answers what the test
// gave it.
class FakeCalendarStore final : public CalendarStore {
public:
    // Returned as they are: the fake does not filter by range or calendar, so a test sees what the
    // integration itself filters and sorts.
    QList<CalendarRecord> calendarList;
    QList<EventRecord> eventList;
    // Thrown by the operation that changes the calendar, when set.
    std::exception_ptr failure;

    struct Range {
        Date start;
        Date end;
        // Empty when the search was not limited to a calendar.
        std::optional<QStringList> calendarIDs;
    };
    // Serves for deletions too, with the changes left empty.
    struct Update {
        QString id;
        std::optional<Date> occurrenceStart;
        bool future = false;
        EventChanges changes;
    };
    // Each stays empty until its operation is reached, so an empty one proves that a call was
    // refused before the store. A later call overwrites the earlier record.
    std::optional<Range> askedRange;
    std::optional<EventChanges> created;
    std::optional<Update> updated;
    std::optional<Update> deleted;

    // Copies: QCoro's promise moves from an lvalue handed to co_return.
    QCoro::Task<QList<CalendarRecord>> calendars() override
    {
        QList<CalendarRecord> copy = calendarList;
        co_return copy;
    }

    QCoro::Task<QList<EventRecord>> events(Date start, Date end, std::optional<QStringList> calendarIDs) override
    {
        askedRange = Range{start, end, calendarIDs};
        QList<EventRecord> copy = eventList;
        co_return copy;
    }

    QCoro::Task<EventRecord> createEvent(EventChanges changes) override
    {
        // Thrown before anything is recorded, so a failed operation leaves no trace. As this runs
        // inside the coroutine, the exception reaches the caller through the awaited task.
        failIfAsked();
        created = changes;
        co_return recordOf(changes);
    }

    QCoro::Task<EventRecord> updateEvent(QString id, std::optional<Date> occurrenceStart, bool future,
                                         EventChanges changes) override
    {
        failIfAsked();
        updated = Update{id, occurrenceStart, future, changes};
        EventRecord record = recordOf(changes);
        // An update answers with the ID it was given, replacing the "work/new" that recordOf()
        // puts in for a created event.
        record.id = id;
        co_return record;
    }

    QCoro::Task<void> deleteEvent(QString id, std::optional<Date> occurrenceStart, bool future) override
    {
        failIfAsked();
        deleted = Update{id, occurrenceStart, future, {}};
        co_return;
    }

private:
    void failIfAsked() const
    {
        if (failure)
            std::rethrow_exception(failure);
    }

    static EventRecord recordOf(const EventChanges& changes)
    {
        EventRecord record;
        record.id = QStringLiteral("work/new");
        record.title = changes.title.value_or(QString());
        record.start = changes.start.value_or(Date());
        // Fields absent from the changes get defaults. Without an end the event ends where it
        // starts, so start has to be set on the line before.
        record.end = changes.end.value_or(record.start);
        record.isAllDay = changes.isAllDay.value_or(false);
        record.calendarID = changes.calendarID.value_or(QStringLiteral("work"));
        record.calendarTitle = QStringLiteral("Work");
        return record;
    }
};

CalendarRecord calendar(const char* id, const char* title, bool writable = true, bool isDefault = false)
{
    return CalendarRecord{id, title, QStringLiteral("On This Computer"), writable, isDefault};
}

EventRecord event(const char* title, Date start, Date end)
{
    EventRecord record;
    // The ID is derived from the title, so "Talk" becomes "work/Talk", the form seen in the
    // expected JSON.
    record.id = QStringLiteral("work/") + title;
    record.title = title;
    record.start = start;
    record.end = end;
    record.calendarID = QStringLiteral("work");
    record.calendarTitle = QStringLiteral("Work");
    return record;
}

class CalendarTools : public ::testing::Test {
protected:
    CalendarTools()
    {
        // Each calendar is there for a case: "work" is the default, "home" has a title equal to
        // its ID, and "holidays" does not take new events.
        store->calendarList = {calendar("work", "Work", true, true), calendar("home", "home"),
                               calendar("holidays", "Holidays", false)};
    }

    PackToolOutcome call(const QString& tool, const Json& arguments) const
    {
        // The clock always answers noon on 1 October 2026, written as "2026-10-01T12:00:00+02:00"
        // in the answers.
        const Date now = at(2026, 10, 1, 12);
        // The integration is new for each call while the store is shared, so whatever carries over
        // between two calls in a test lies in the store.
        const CalendarIntegration integration(store, DeviceDates(berlin), [now] { return now; });
        return testsupport::runTask(integration.call(tool, arguments));
    }

    QString failureOf(const QString& tool, const Json& arguments) const
    {
        const PackToolOutcome outcome = call(tool, arguments);
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value. The outcome's message is printed if the call went through after all.
        EXPECT_FALSE(outcome.success) << outcome.message.toStdString();
        return outcome.message;
    }

    Json answerOf(const QString& tool, const Json& arguments) const
    {
        const PackToolOutcome outcome = call(tool, arguments);
        EXPECT_TRUE(outcome.success) << outcome.message.toStdString();
        // Parsing comes after the success check has been noted; a failure's plain sentence is not
        // JSON and would throw here.
        return Json::parse(outcome.message.toStdString());
    }

    std::shared_ptr<FakeCalendarStore> store = std::make_shared<FakeCalendarStore>();
};

// Ends the sentences about a missing or unreadable date. Taken from the code under test, so the
// cases follow its wording.
const QString help = DeviceDates::formatHelp();

TEST_F(CalendarTools, RefusesEachBadCallWithItsSentenceAndChangesNothing)
{
    struct Case {
        const char* tool;
        Json arguments;
        QString message;
    };
    // The cases also fix the order of the checks. An empty create_event is told about its title,
    // not its start, and an unknown calendar is answered with the list of known ones as "title
    // (id)".
    const Case cases[] = {
        {"find_event", Json::object(), "Calendar has no tool find_event."},
        {"find_events", Json::object(), "start is required. " + help},
        {"find_events", {{"start", "tomorrow"}, {"end", "2026-10-12"}},
         "start is not a date Tarnwick can read: tomorrow. " + help},
        {"find_events", {{"start", "2026-10-12"}, {"end", "2026-10-12T00:00:00"}}, "end must be after start."},
        {"find_events", {{"start", "2026-01-01"}, {"end", "2029-12-31"}},
         "The range is longer than the four years Calendar searches at once; split it."},
        {"find_events", {{"start", "2026-10-12"}, {"end", "2026-10-13"}, {"calendar", "Nope"}},
         "No calendar is Nope. The calendars: Work (work), home (home), Holidays (holidays)."},
        {"create_event", {{"start", "2026-10-12"}}, "title is required."},
        {"create_event", Json::object(), "title is required."},
        {"create_event", {{"title", "Call"}, {"start", "2026-10-12T09:00:00"}, {"end", "2026-10-12T09:00:00"}},
         "end must be after start."},
        {"create_event", {{"title", "Trip"}, {"start", "2026-10-12"}, {"end", "2026-10-11"}},
         "end must be after start."},
        {"create_event", {{"title", "Party"}, {"start", "2026-10-12"}, {"calendar", "holidays"}},
         "Holidays does not take new events."},
        {"update_event", {{"title", "New"}}, "id is required."},
        {"update_event", {{"id", "work/a"}, {"start", "2026-10-12T10:00:00"}, {"end", "2026-10-12T09:00:00"}},
         "end must be after start."},
        {"update_event", {{"id", "work/a"}, {"occurrence_start", "soon"}},
         "occurrence_start is not a date Tarnwick can read: soon. " + help},
        {"delete_event", {{"id", "  "}}, "id is required."},
    };
    for (const Case& testCase : cases) {
        EXPECT_EQ(failureOf(testCase.tool, testCase.arguments).toStdString(), testCase.message.toStdString())
            << testCase.tool << " " << testCase.arguments.dump();
    }
    // One check after the loop is enough: the fixture is new for this test and no case clears the
    // records, so a change by any case would still show.
    EXPECT_FALSE(store->created || store->updated || store->deleted);
}

TEST_F(CalendarTools, ADayGivenAsTheEndIsCoveredToTheNextMidnight)
{
    struct Case {
        const char* start;
        const char* end;
        Date searchStart;
        Date searchEnd;
    };
    // A plain date as the end reaches to the next midnight, so the same day twice is a whole day.
    // An end with a time is taken as it stands, which is why "2026-10-12T00:00:00" after
    // "2026-10-12" is refused as not later.
    const Case cases[] = {
        {"2026-10-12", "2026-10-12", at(2026, 10, 12), at(2026, 10, 13)},
        // Clocks go back on 25 October in Berlin: that day lasts 25 hours.
        {"2026-10-25", "2026-10-25", at(2026, 10, 25), at(2026, 10, 26)},
        {"2026-10-12T08:00:00", "2026-10-12T09:30:00", at(2026, 10, 12, 8), at(2026, 10, 12, 9, 30)},
        // Four years of days exactly is still one search.
        {"2026-01-01", "2029-12-30", at(2026, 1, 1), at(2029, 12, 31)},
    };
    for (const Case& testCase : cases) {
        answerOf("find_events", {{"start", testCase.start}, {"end", testCase.end}});
        ASSERT_TRUE(store->askedRange) << testCase.start;
        EXPECT_EQ(store->askedRange->start, testCase.searchStart) << testCase.start;
        EXPECT_EQ(store->askedRange->end, testCase.searchEnd) << testCase.end;
        EXPECT_FALSE(store->askedRange->calendarIDs);
    }
    // Confirms that the clock change lies inside the tested day: its end is 90000 seconds after
    // its start, so adding 24 hours would stop at 23:00.
    EXPECT_EQ(at(2026, 10, 26).secondsSince(at(2026, 10, 25)), 25 * 3600);
}

TEST_F(CalendarTools, FindsByEveryWordInTitleLocationOrNotesAndSortsByStartThenTitle)
{
    // Both words must occur, in either order and letter case, but may be spread over the fields:
    // "visit" has the second word in its notes. "Visit the bank" lacks "dentist" and is left out.
    EventRecord visit = event("Visit to the dentist", at(2026, 10, 12, 9), at(2026, 10, 12, 10));
    EventRecord notesOnly = event("visit", at(2026, 10, 12, 8), at(2026, 10, 12, 9));
    notesOnly.notes = QStringLiteral("Dentist on Main Street");
    EventRecord other = event("Visit the bank", at(2026, 10, 12, 7), at(2026, 10, 12, 8));
    store->eventList = {visit, notesOnly, other};
    // The double space in the query must not produce an empty word, and "WORK" finds the calendar
    // despite its case; the store is asked for the ID "work".
    const Json found = answerOf("find_events", {{"start", "2026-10-12"},
                                                {"end", "2026-10-12"},
                                                {"query", "Dentist  visit"},
                                                {"calendar", "WORK"}})["events"];
    ASSERT_EQ(found.size(), 2u);
    // The store gave the 9:00 event first, so this order comes from the integration's sort by
    // start.
    EXPECT_EQ(found[0]["title"], "visit");
    EXPECT_EQ(found[1]["title"], "Visit to the dentist");
    EXPECT_EQ(store->askedRange->calendarIDs, QStringList{"work"});

    // The same start for both, handed over in reverse, so only the title can put "A" first.
    store->eventList = {event("b", at(2026, 10, 12, 9), at(2026, 10, 12, 10)),
                        event("A", at(2026, 10, 12, 9), at(2026, 10, 12, 10))};
    const Json sameStart = answerOf("find_events", {{"start", "2026-10-12"}, {"end", "2026-10-12"}})["events"];
    EXPECT_EQ(sameStart[0]["title"], "A");
    EXPECT_EQ(sameStart[1]["title"], "b");
}

TEST_F(CalendarTools, WritesCalendarsAndEventsInTheirJsonForms)
{
    // Compared as text, which fixes the key order and the omission of absent fields as well as the
    // values. The keys of each object are in alphabetical order.
    EXPECT_EQ(call("list_calendars", Json::array()).message,
              R"({"calendars":[{"account":"On This Computer","can_add_events":true,"id":"work","is_default":true,"title":"Work"},)"
              R"({"account":"On This Computer","can_add_events":true,"id":"home","title":"home"},)"
              R"({"account":"On This Computer","can_add_events":false,"id":"holidays","title":"Holidays"}],)"
              R"("now":"2026-10-01T12:00:00+02:00","time_zone":"Europe/Berlin"})");

    // An all-day event is written with plain dates and "all_day"; the timed one has offsets and no
    // such key. Only the recurring event has "occurrence_start", as a full time even though it
    // lasts all day.
    EventRecord festival = event("Festival", at(2026, 10, 30), at(2026, 11, 1));
    festival.isAllDay = true;
    festival.recurs = true;
    EventRecord talk = event("Talk", at(2026, 10, 30, 18), at(2026, 10, 30, 19, 30));
    talk.location = QStringLiteral("Hall 2");
    talk.url = QStringLiteral("https://example.com/talk/1");
    store->eventList = {festival, talk};
    const PackToolOutcome found = call("find_events", {{"start", "2026-10-30"}, {"end", "2026-10-30"}});
    // The offsets differ within one answer: the events on 30 October are after the clock change,
    // at +01:00, while "now" on 1 October is still at +02:00.
    EXPECT_EQ(found.message,
              R"({"events":[{"all_day":true,"calendar":"Work","calendar_id":"work","end":"2026-11-01","id":"work/Festival",)"
              R"("occurrence_start":"2026-10-30T00:00:00+01:00","start":"2026-10-30","title":"Festival"},)"
              R"({"calendar":"Work","calendar_id":"work","end":"2026-10-30T19:30:00+01:00","id":"work/Talk","location":"Hall 2",)"
              R"("start":"2026-10-30T18:00:00+01:00","title":"Talk","url":"https://example.com/talk/1"}],)"
              R"("now":"2026-10-01T12:00:00+02:00","time_zone":"Europe/Berlin"})");
    EXPECT_TRUE(found.attachments.empty());
    EXPECT_FALSE(found.affectedFilePath);
}

TEST_F(CalendarTools, CreatesWhatTheArgumentsSay)
{
    struct Case {
        Json arguments;
        Date end;
        bool allDay;
        std::optional<QList<qint64>> alertMinutes;
    };
    // A start without a time makes an all-day event unless all_day says otherwise, and its end is
    // the last day itself, not the midnight after. A timed event without an end lasts one hour:
    // 09:00 gives 10:00, and "Night", from midnight, gives 01:00.
    const Case cases[] = {
        {{{"title", "Fair"}, {"start", "2026-10-12"}}, at(2026, 10, 12), true, std::nullopt},
        {{{"title", "Call"}, {"start", "2026-10-12T09:00:00"}}, at(2026, 10, 12, 10), false, std::nullopt},
        {{{"title", "Night"}, {"start", "2026-10-12"}, {"all_day", false}}, at(2026, 10, 12, 1), false, std::nullopt},
        {{{"title", "Trip"}, {"start", "2026-10-12"}, {"end", "2026-10-12"}}, at(2026, 10, 12), true, std::nullopt},
        {{{"title", "Call"}, {"start", "2026-10-12T09:00:00"}, {"alert_minutes", {10, 2.0, 2.5, "x"}}},
         at(2026, 10, 12, 10), false, QList<qint64>{10, 2}},
        {{{"title", "Call"}, {"start", "2026-10-12T09:00:00"}, {"alert_minutes", 10}}, at(2026, 10, 12, 10), false,
         std::nullopt},
        {{{"title", "Call"}, {"start", "2026-10-12T09:00:00"}, {"alert_minutes", Json::array()}},
         at(2026, 10, 12, 10), false, QList<qint64>{}},
    };
    for (const Case& testCase : cases) {
        // Cleared so that a case which never reaches the store cannot pass on the record of the
        // one before.
        store->created.reset();
        answerOf("create_event", testCase.arguments);
        ASSERT_TRUE(store->created) << testCase.arguments.dump();
        EXPECT_EQ(store->created->end, testCase.end) << testCase.arguments.dump();
        EXPECT_EQ(store->created->isAllDay, testCase.allDay) << testCase.arguments.dump();
        EXPECT_EQ(store->created->alertMinutes, testCase.alertMinutes) << testCase.arguments.dump();
        // With no calendar named, the choice is left to the store; the integration does not fill
        // in the default one.
        EXPECT_FALSE(store->created->calendarID);
    }

    // Text is trimmed, and empty notes count as not given. The start with its own offset is the
    // same moment as noon in Berlin and is written back that way.
    const Json created = answerOf("create_event", {{"title", " Lunch "},
                                                   {"start", "2026-10-12T12:00:00+02:00"},
                                                   {"calendar", "home"},
                                                   {"location", " Cafe "},
                                                   {"notes", ""}});
    EXPECT_EQ(store->created->title, QStringLiteral("Lunch"));
    EXPECT_EQ(store->created->calendarID, QStringLiteral("home"));
    EXPECT_EQ(store->created->location, TextChange::set("Cafe"));
    EXPECT_EQ(store->created->notes, TextChange::leave());
    EXPECT_EQ(created["created"]["start"], "2026-10-12T12:00:00+02:00");
}

TEST_F(CalendarTools, UpdatesOnlyWhatIsGivenAndClearsWhatIsNull)
{
    // Null and blank differ: null clears the location, while notes of blanks only are left as they
    // were. The URL is trimmed before it is set.
    answerOf("update_event", {{"id", "work/a"},
                              {"location", nullptr},
                              {"notes", "  "},
                              {"url", " https://example.com/x "},
                              {"occurrence_start", "2026-10-19T15:00:00+02:00"},
                              {"span", "Future"}});
    ASSERT_TRUE(store->updated);
    EXPECT_EQ(store->updated->id, QStringLiteral("work/a"));
    EXPECT_EQ(store->updated->occurrenceStart, at(2026, 10, 19, 15));
    // The span is matched exactly, so "Future" with a capital counts as this event only. A
    // misspelt span thus changes the smaller part of a series.
    EXPECT_FALSE(store->updated->future);
    const EventChanges& changes = store->updated->changes;
    EXPECT_EQ(changes.location, TextChange::clear());
    EXPECT_EQ(changes.notes, TextChange::leave());
    EXPECT_EQ(changes.url, TextChange::set("https://example.com/x"));
    // Fields that were not given stay empty in the changes, so the store can tell them from fields
    // to be overwritten.
    EXPECT_FALSE(changes.title || changes.start || changes.end || changes.isAllDay || changes.calendarID
                 || changes.alertMinutes);

    // Equal start and end are accepted for this all-day change, though create_event refuses them
    // for a timed event. "Home" is resolved to the ID "home".
    answerOf("update_event", {{"id", "work/a"}, {"span", "future"}, {"all_day", true}, {"calendar", "Home"},
                              {"start", "2026-10-12T10:00:00"}, {"end", "2026-10-12T10:00:00"}});
    EXPECT_TRUE(store->updated->future);
    EXPECT_EQ(store->updated->changes.isAllDay, true);
    EXPECT_EQ(store->updated->changes.calendarID, QStringLiteral("home"));
    EXPECT_EQ(store->updated->changes.location, TextChange::leave());
}

TEST_F(CalendarTools, DeletesAndSaysWhichSpanWent)
{
    // Without a span only this occurrence is meant, and the answer says so. No occurrence start is
    // made up when none was given.
    EXPECT_EQ(call("delete_event", {{"id", "work/a"}}).message, R"({"deleted":"work/a","span":"this"})");
    EXPECT_FALSE(store->deleted->occurrenceStart);
    EXPECT_EQ(call("delete_event", {{"id", "work/a"}, {"span", "future"}, {"occurrence_start", "2026-10-19"}}).message,
              R"({"deleted":"work/a","span":"future"})");
    // A plain date is accepted here as well and stands for midnight of that day.
    EXPECT_EQ(store->deleted->occurrenceStart, at(2026, 10, 19));
}

TEST_F(CalendarTools, TellsTheStoresRefusalAloneAndOtherFailuresAsCalendarsOwn)
{
    // A DeviceToolError carries a sentence written for the reader, so it is passed on unchanged.
    // Any other exception, as below, gets "Calendar could not do that: " in front.
    store->failure = std::make_exception_ptr(DeviceToolError("Stand-up recurs: give occurrence_start."));
    EXPECT_EQ(failureOf("delete_event", {{"id", "work/a"}}), "Stand-up recurs: give occurrence_start.");
    store->failure = std::make_exception_ptr(std::runtime_error("the calendar went away"));
    EXPECT_EQ(failureOf("update_event", {{"id", "work/a"}}), "Calendar could not do that: the calendar went away");
}

TEST(CalendarToolList, ListsTheFiveToolsWithTheirSchemasAndHints)
{
    const auto& tools = CalendarIntegration::tools();
    ASSERT_EQ(tools.size(), 5u);
    // The order matters: the checks below address the tools by index, so a tool added in between
    // would shift them.
    const char* names[] = {"list_calendars", "find_events", "create_event", "update_event", "delete_event"};
    const bool readOnly[] = {true, true, false, false, false};
    for (size_t index = 0; index < tools.size(); ++index) {
        EXPECT_EQ(tools[index].name, names[index]);
        ASSERT_TRUE(tools[index].annotations);
        EXPECT_EQ(tools[index].annotations->readOnlyHint, readOnly[index]);
        // Only delete_event, at index 4, carries the hint. For the others it must be absent, which
        // is not the same as false.
        EXPECT_EQ(tools[index].annotations->destructiveHint, index == 4 ? std::optional(true) : std::nullopt);
        EXPECT_FALSE(tools[index].annotations->title || tools[index].annotations->idempotentHint);
        EXPECT_EQ(tools[index].inputSchema["additionalProperties"], duzudevi::JSONValue(false));
    }
    EXPECT_TRUE(tools[0].description->startsWith("The calendars on this computer that hold events"));
    // A tool without required arguments leaves the key out instead of giving an empty list.
    EXPECT_FALSE(tools[0].inputSchema["required"]);
    EXPECT_EQ(tools[1].inputSchema["required"], duzudevi::JSONValue::array({"start", "end"}));
    EXPECT_EQ(tools[2].inputSchema["required"], duzudevi::JSONValue::array({"title", "start"}));
    EXPECT_EQ(tools[3].inputSchema["properties"]->operator[]("span")->operator[]("enum"),
              duzudevi::JSONValue::array({"this", "future"}));
    // The null type announces that a location can be cleared, which the update test relies on.
    EXPECT_EQ(tools[3].inputSchema["properties"]->operator[]("location")->operator[]("type"),
              duzudevi::JSONValue::array({"string", "null"}));
    // Looking up a property that the schema does not have gives an empty optional.
    EXPECT_EQ(tools[4].inputSchema["properties"]->operator[]("start_time"), std::nullopt);
    EXPECT_EQ(tools[1].inputSchema["properties"]->operator[]("start")->operator[]("description"),
              duzudevi::JSONValue("Where the range starts. " + DeviceDates::formatHelp()));
    // The same address on a second call shows that the list is kept and returned by reference, so
    // references into it stay usable.
    EXPECT_EQ(&CalendarIntegration::tools(), &tools);
}

} // namespace
} // namespace vosk::calendar_integration_tests
