/*
 * Drives the calendar tools from JSON request to stored event: requests go through a
 * CalendarIntegration into Evolution Data Server (EDS), and results are checked in the JSON
 * answers and, for many changes, in the calendar.ics file the backend writes. Each test gets a new
 * local calendar, a clock fixed at 1 October 2026 and the Berlin zone, so dates and offsets can be
 * compared as literals. Recurring events are written straight through EDS on its worker, then
 * listed, changed and deleted through the tools. The file lags behind the answers, so checks of
 * stored text have to poll before they compare.
 */
#include "Core/DeviceData/Calendar/CalendarIntegration.h"
#include "Core/DeviceData/Calendar/EventKitCalendarStore.h"
#include "Core/DeviceData/Calendar/EventKitStore.h"
#include "Core/DeviceData/EdsClientConnection.h"
#include "Core/DeviceData/EdsHeaders.h"
#include "Core/DeviceData/EdsWorker.h"

#include "DeviceDataServices/LocalSources.h"
#include "RunTask.h"
#include "ScopedEnvironmentVariable.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <ctime>
#include <stdexcept>

// A namespace of its own, as the other test files of this program may be
// built in one batch with it.
namespace vosk::calendar_service_tests {
namespace {

using duzudevi::Json;
using testsupport::runTask;

// Runs EDS calls of the test itself where the store runs its own.
template<class Result>
Result onWorker(std::function<Result()> job)
{
    // The job is queued on the shared EDS worker and runTask hands its result back to the test, so
    // callers can treat the call as synchronous.
    return runTask(EdsWorker::shared().run<Result>(std::move(job)));
}

// Turns a GLib error into an exception and does nothing on null. The pointer is taken by value, so
// clearing it here leaves the caller's variable unchanged: callers must not touch their error
// after a throw, and must release their objects before calling this.
void failOn(GError* error)
{
    if (error) {
        // The text is copied first, because g_clear_error frees the message together with the
        // error.
        const std::string message = error->message;
        g_clear_error(&error);
        throw std::runtime_error(message);
    }
}

// A local calendar of its own for each test. It stays until the private bus
// ends: removing a source can stop the source registry for the tests after.
QString makeCalendar(const QString& title)
{
    // The returned UID is the calendar's identity everywhere below: the tools accept it as
    // "calendar", event ids begin with it, and the backend names the calendar's folder after it.
    return testing::addLocalSource(title, E_SOURCE_EXTENSION_CALENDAR);
}

// Stores an iCalendar event as another program would: the tools cannot make
// recurring events.
void storeEvent(const QString& calendarUid, const QByteArray& vevent)
{
    // Both strings are captured by value, so the job owns what it reads on the worker thread.
    onWorker<void>([calendarUid, vevent] {
        // This returns a reference of our own, which is dropped as soon as the client has been
        // connected.
        ESource* source = e_source_registry_ref_source(EdsWorker::shared().registry(), calendarUid.toUtf8().constData());
        GError* error = nullptr;
        EClient* client = connectCalendarClient(source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, guint32(-1), &error);
        g_object_unref(source);
        failOn(error);
        ICalComponent* component = i_cal_component_new_from_string(vevent.constData());
        // The event names its zone by TZID only and brings no VTIMEZONE, so the calendar is given
        // the Berlin definition before the event that refers to it.
        e_cal_client_add_timezone_sync(E_CAL_CLIENT(client), i_cal_timezone_get_builtin_timezone("Europe/Berlin"),
                                       nullptr, nullptr);
        e_cal_client_create_object_sync(E_CAL_CLIENT(client), component, E_CAL_OPERATION_FLAG_NONE, nullptr, nullptr,
                                        &error);
        // Both objects are released before the error is examined, as failOn may throw and would
        // otherwise leave them behind.
        g_object_unref(component);
        g_object_unref(client);
        failOn(error);
    });
}

// The TZID libical gives its built-in Berlin zone. The events stored here use it, and the tests
// expect the same spelling in events the tools wrote.
constexpr const char* berlin = "/freeassociation.sourceforge.net/Europe/Berlin";

// A weekly event of four Mondays from 12 October 2026, 15:00 to 16:00 in Berlin.
QByteArray weeklyStandUp()
{
    // The occurrences fall on 12, 19 and 26 October and 2 November. Berlin's clocks go back on 25
    // October, so the first two start at +02:00 and the last two at +01:00, all at 15:00 local
    // time. The UID is the part that id("stand-up") puts after the slash.
    return QByteArray("BEGIN:VEVENT\r\nUID:stand-up\r\nSUMMARY:Stand-up\r\n") + "DTSTART;TZID=" + berlin
        + ":20261012T150000\r\nDTEND;TZID=" + berlin + ":20261012T160000\r\nRRULE:FREQ=WEEKLY;COUNT=4\r\nEND:VEVENT\r\n";
}

// Holds one test's calendar and the helpers that call the tools on it. Every call builds a new
// integration and store, so what a later call sees has to come from EDS and not from an object
// kept by the test.
class CalendarService : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The C library keeps the zone it read earlier, so it has to read TZ again now that m_zone
        // has set it.
        tzset();
        // The counter lasts for the whole process, because calendars of earlier tests remain: a
        // test that picks its calendar by title needs a title no other test of this fixture has
        // used.
        static int made = 0;
        m_calendarTitle = QStringLiteral("Scratch %1").arg(++made);
        m_calendarUid = makeCalendar(m_calendarTitle);
    }

    void TearDown() override { tzset(); }

    // Builds the tools with Berlin as their zone and a "now" that stays at 12:00 UTC on 1 October
    // 2026, which is before the events of these tests.
    CalendarIntegration integration() const
    {
        const duzudevi::Date now = duzudevi::Date::fromDateTime(QDateTime::fromString("2026-10-01T12:00:00Z", Qt::ISODate));
        return CalendarIntegration(std::make_shared<EventKitCalendarStore>(), DeviceDates(QTimeZone("Europe/Berlin")),
                                   [now] { return now; });
    }

    PackToolOutcome call(const QString& tool, Json arguments) const
    {
        // The temporary integration lives until the end of this full expression, so it is still
        // there while runTask waits for the call.
        return runTask(integration().call(tool, std::move(arguments)));
    }

    // The answer of a call that must succeed, read back as JSON.
    Json answer(const QString& tool, Json arguments) const
    {
        const PackToolOutcome outcome = call(tool, std::move(arguments));
        EXPECT_TRUE(outcome.success) << outcome.message.toStdString();
        return Json::parse(outcome.message.toStdString());
    }

    // The default range holds all four stand-ups, and the calendar argument keeps out events that
    // other tests left in their own calendars.
    Json findAll(const char* start = "2026-10-01", const char* end = "2026-11-30") const
    {
        return answer("find_events", {{"start", start}, {"end", end}, {"calendar", m_calendarUid}})["events"];
    }

    // The calendar's file as the local backend keeps it, lines unfolded.
    QString storedText() const
    {
        QFile file(qEnvironmentVariable("XDG_DATA_HOME") + "/evolution/calendar/" + m_calendarUid + "/calendar.ics");
        // A file that is not there yet reads as empty text, so a poll for some text simply goes
        // on.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // iCalendar folds long lines by inserting a line break and a space. The CRLF form has to
        // be removed first: taking out "\n " first would leave a stray "\r" in the middle of the
        // joined line.
        return QString::fromUtf8(file.readAll()).remove(QStringLiteral("\r\n ")).remove(QStringLiteral("\n "));
    }

    // The file once it holds the text: the backend writes it soon after a
    // change, not at once.
    QString storedTextWith(const QString& text) const
    {
        // The result of the wait is not checked here. If the text never comes, the caller gets the
        // file as it stands and its own expectations show what is missing.
        testsupport::waitUntil([&] { return storedText().contains(text); });
        return storedText();
    }

    // Builds an event id as the tools give it: the calendar's UID, a slash, then the event's UID.
    std::string id(const char* uid) const { return (m_calendarUid + "/" + uid).toStdString(); }

    // As a member it sets TZ while the fixture is constructed, so the value is in place before
    // SetUp calls tzset.
    testsupport::ScopedEnvironmentVariable m_zone{"TZ", "Europe/Berlin"};
    QString m_calendarTitle;
    QString m_calendarUid;
};

TEST_F(CalendarService, ListsTheCalendarWithItsAccountAndWhetherItTakesEvents)
{
    const Json calendars = answer("list_calendars", Json::object())["calendars"];
    Json mine;
    // The list also holds calendars this test did not make, so its own is picked out by id. If it
    // is absent, "mine" stays null and the comparison fails.
    for (const Json& calendar : calendars) {
        if (calendar["id"] == m_calendarUid.toStdString())
            mine = calendar;
    }
    EXPECT_EQ(mine, Json({{"id", m_calendarUid.toStdString()},
                          {"title", m_calendarTitle.toStdString()},
                          {"account", "On This Computer"},
                          {"can_add_events", true}}));
}

TEST_F(CalendarService, CreatesATimedEventInTheSystemZoneAndFindsItAgain)
{
    // The request gives no end and no offset: the answer must show an event of one hour, 15:00 to
    // 16:00, at Berlin's summer offset. The calendar is named by its title in lower case, which
    // checks that case does not matter.
    const Json created = answer("create_event", {{"title", "Dentist"},
                                                 {"start", "2026-10-12T15:00:00"},
                                                 {"calendar", m_calendarTitle.toLower()},
                                                 {"location", "Main Street 1"},
                                                 {"url", "https://dentist.example/visit"},
                                                 {"alert_minutes", {15, 0}}})["created"];
    // The event's UID is made during creation, so the expected object borrows the id from the
    // answer; its calendar prefix is checked separately.
    const std::string eventId = created["id"];
    EXPECT_EQ(created, Json({{"id", eventId},
                             {"title", "Dentist"},
                             {"start", "2026-10-12T15:00:00+02:00"},
                             {"end", "2026-10-12T16:00:00+02:00"},
                             {"calendar", m_calendarTitle.toStdString()},
                             {"calendar_id", m_calendarUid.toStdString()},
                             {"location", "Main Street 1"},
                             {"url", "https://dentist.example/visit"}}));
    EXPECT_EQ(eventId.rfind(m_calendarUid.toStdString() + "/", 0), 0u);

    // Waits for an alarm and not just the event, since the checks below read both from this one
    // copy of the file.
    const QString stored = storedTextWith(QStringLiteral("BEGIN:VALARM"));
    EXPECT_TRUE(stored.contains(QStringLiteral("DTSTART;TZID=%1:20261012T150000").arg(berlin))) << stored.toStdString();
    EXPECT_TRUE(stored.contains(QStringLiteral("DTEND;TZID=%1:20261012T160000").arg(berlin)));
    EXPECT_TRUE(stored.contains(QStringLiteral("TRIGGER:-PT15M")));
    // One alarm for each entry of alert_minutes, including the 0, which means at the start and
    // must not be taken for "no alert".
    EXPECT_EQ(stored.count(QStringLiteral("BEGIN:VALARM")), 2);

    // The same date as start and end asks for that whole day, and the event found must equal the
    // one the creation reported.
    EXPECT_EQ(findAll("2026-10-12", "2026-10-12"), Json::array({created}));
}

TEST_F(CalendarService, KeepsAnAllDayEventAsDatesWithTheExclusiveEnd)
{
    // The tools give the last day of an all-day event, while iCalendar stores the day after it.
    // The fair on the 13th is stored with DTEND on the 14th, and the trip from the 20th to the
    // 22nd with DTEND on the 23rd.
    const Json oneDay = answer("create_event", {{"title", "Fair"}, {"start", "2026-10-13"}, {"calendar", m_calendarUid}})["created"];
    EXPECT_EQ(oneDay["start"], "2026-10-13");
    EXPECT_EQ(oneDay["end"], "2026-10-13");
    EXPECT_EQ(oneDay["all_day"], true);
    const Json trip = answer("create_event", {{"title", "Trip"},
                                              {"start", "2026-10-20"},
                                              {"end", "2026-10-22"},
                                              {"calendar", m_calendarUid}})["created"];
    EXPECT_EQ(trip["end"], "2026-10-22");

    // The trip was created last, so a file that holds it holds the fair as well.
    const QString stored = storedTextWith(QStringLiteral("SUMMARY:Trip"));
    EXPECT_TRUE(stored.contains("DTSTART;VALUE=DATE:20261013\r\nDTEND;VALUE=DATE:20261014")) << stored.toStdString();
    EXPECT_TRUE(stored.contains("DTSTART;VALUE=DATE:20261020\r\nDTEND;VALUE=DATE:20261023"));

    // The trip's last day is found; the day after it is not.
    EXPECT_EQ(findAll("2026-10-22", "2026-10-22"), Json::array({trip}));
    // The stored DTEND is the 23rd, so this fails if the exclusive end is ever treated as a day of
    // the event.
    EXPECT_EQ(findAll("2026-10-23", "2026-10-23"), Json::array());
}

TEST_F(CalendarService, ADayCoversItsWholeLengthOnTheDayClocksGoBack)
{
    // 25 October 2026 has 25 hours in Berlin: its last hour is still that day.
    answer("create_event", {{"title", "Late"}, {"start", "2026-10-25T23:30:00"}, {"calendar", m_calendarUid}});
    // Midnight of the next day marks the other edge. A day counted as 24 hours from midnight at
    // +02:00 would end at 23:00 +01:00 and miss "Late" at 23:30; one that included its end would
    // also find "Next".
    answer("create_event", {{"title", "Next"}, {"start", "2026-10-26T00:00:00"}, {"calendar", m_calendarUid}});
    const Json found = findAll("2026-10-25", "2026-10-25");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]["title"], "Late");
}

TEST_F(CalendarService, UpdatesAndClearsFieldsOfAOneOffEvent)
{
    const Json created = answer("create_event", {{"title", "Lunch"},
                                                 {"start", "2026-10-14T12:00:00"},
                                                 {"location", "Cafe"},
                                                 {"notes", "Bring the plans"},
                                                 {"calendar", m_calendarUid}})["created"];
    // Null and blank text differ: the null location is cleared, while notes of only spaces leave
    // the old notes in place. The start is not given and stays at 12:00.
    const Json updated = answer("update_event", {{"id", created["id"]},
                                                 {"title", "Long lunch"},
                                                 {"end", "2026-10-14T14:00:00"},
                                                 {"location", nullptr},
                                                 {"notes", "  "}})["updated"];
    EXPECT_EQ(updated, Json({{"id", created["id"]},
                             {"title", "Long lunch"},
                             {"start", "2026-10-14T12:00:00+02:00"},
                             {"end", "2026-10-14T14:00:00+02:00"},
                             {"calendar", m_calendarTitle.toStdString()},
                             {"calendar_id", m_calendarUid.toStdString()},
                             {"notes", "Bring the plans"}}));
    // The line break in front ties the search to the start of a line, so only a LOCATION property
    // itself counts.
    EXPECT_FALSE(storedTextWith(QStringLiteral("SUMMARY:Long lunch")).contains("\r\nLOCATION:"));

    // Only the flag is given, so the dates come from the stored times: 12:00 to 14:00 on the 14th
    // becomes the single day of the 14th, stored with DTEND on the 15th.
    const Json allDay = answer("update_event", {{"id", created["id"]}, {"all_day", true}})["updated"];
    EXPECT_EQ(allDay["start"], "2026-10-14");
    EXPECT_EQ(allDay["end"], "2026-10-14");
    EXPECT_TRUE(storedTextWith(QStringLiteral("VALUE=DATE:20261014")).contains("DTSTART;VALUE=DATE:20261014\r\nDTEND;VALUE=DATE:20261015"));
}

TEST_F(CalendarService, MovesAOneOffEventToAnotherCalendarButNotARecurringOne)
{
    // The title contains this test's own unique title, so it is unique too.
    const QString otherUid = makeCalendar(QStringLiteral("Other of ") + m_calendarTitle);
    const Json created = answer("create_event", {{"title", "Review"}, {"start", "2026-10-16T10:00:00"}, {"calendar", m_calendarUid}})["created"];
    const Json moved = answer("update_event", {{"id", created["id"]}, {"calendar", otherUid}})["updated"];
    EXPECT_EQ(moved["calendar_id"], otherUid.toStdString());
    EXPECT_EQ(moved["start"], "2026-10-16T10:00:00+02:00");
    // A move has to leave nothing behind: the event is gone from the first calendar and appears in
    // the other just as the update reported it.
    EXPECT_EQ(findAll(), Json::array());
    const Json there = answer("find_events", {{"start", "2026-10-16"}, {"end", "2026-10-16"}, {"calendar", otherUid}})["events"];
    EXPECT_EQ(there, Json::array({moved}));

    storeEvent(m_calendarUid, weeklyStandUp());
    // The occurrence given does exist, so the refusal comes from the change of calendar and not
    // from a failed lookup. All four occurrences must still be there afterwards.
    EXPECT_EQ(call("update_event", {{"id", id("stand-up")},
                                    {"occurrence_start", "2026-10-12T15:00:00+02:00"},
                                    {"calendar", otherUid}})
                  .message,
              "Stand-up recurs, and only a one-off event can move to another calendar.");
    EXPECT_EQ(findAll().size(), 4u);
}

TEST_F(CalendarService, DeletesAOneOffEventWithoutAnOccurrence)
{
    const Json created = answer("create_event", {{"title", "Call"}, {"start", "2026-10-15T09:00:00"}, {"calendar", m_calendarUid}})["created"];
    // Without a span the answer reports "this", the default.
    EXPECT_EQ(answer("delete_event", {{"id", created["id"]}}), Json({{"deleted", created["id"]}, {"span", "this"}}));
    EXPECT_EQ(findAll(), Json::array());
    // The deletion reaches the file later too, so the test polls until the text is gone.
    EXPECT_TRUE(testsupport::waitUntil([&] { return !storedText().contains("SUMMARY:Call"); }));
    const PackToolOutcome again = call("delete_event", {{"id", created["id"]}});
    EXPECT_EQ(again.message.toStdString(),
              "No event has the id " + created["id"].get<std::string>() + ". Find it again with find_events.");
}

TEST_F(CalendarService, ListsEachOccurrenceOfARecurringEventWithItsStart)
{
    storeEvent(m_calendarUid, weeklyStandUp());
    const Json found = findAll();
    ASSERT_EQ(found.size(), 4u);
    // The local time stays at 15:00 while the offset changes from +02:00 to +01:00 after 25
    // October. A series stepped by exactly 168 hours would show 14:00 for the last two.
    const char* starts[] = {"2026-10-12T15:00:00+02:00", "2026-10-19T15:00:00+02:00", "2026-10-26T15:00:00+01:00",
                            "2026-11-02T15:00:00+01:00"};
    for (size_t index = 0; index < 4; ++index) {
        // All occurrences share one id, so occurrence_start is what tells them apart in later
        // calls.
        EXPECT_EQ(found[index]["id"], id("stand-up"));
        EXPECT_EQ(found[index]["start"], starts[index]);
        EXPECT_EQ(found[index]["occurrence_start"], starts[index]);
    }
}

TEST_F(CalendarService, ChangesOneOccurrenceAloneAndLeavesTheOthers)
{
    storeEvent(m_calendarUid, weeklyStandUp());
    // With no span given, only the occurrence of 19 October is changed. It moves by an hour and
    // becomes 90 minutes long, and the series must still list four entries.
    const Json updated = answer("update_event", {{"id", id("stand-up")},
                                                 {"occurrence_start", "2026-10-19T15:00:00+02:00"},
                                                 {"title", "Late stand-up"},
                                                 {"start", "2026-10-19T16:00:00+02:00"},
                                                 {"end", "2026-10-19T17:30:00+02:00"}})["updated"];
    EXPECT_EQ(updated["title"], "Late stand-up");
    EXPECT_EQ(updated["start"], "2026-10-19T16:00:00+02:00");
    EXPECT_EQ(updated["end"], "2026-10-19T17:30:00+02:00");
    // Listed once, where it moved to.
    const Json found = findAll();
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[0]["title"], "Stand-up");
    EXPECT_EQ(found[1]["title"], "Late stand-up");
    EXPECT_EQ(found[1]["start"], "2026-10-19T16:00:00+02:00");
    // Once moved, the occurrence is addressed by its new start of 16:00. The file's RECURRENCE-ID
    // keeps the original 15:00, which ties the changed occurrence to its place in the series.
    EXPECT_EQ(found[1]["occurrence_start"], "2026-10-19T16:00:00+02:00");
    EXPECT_EQ(found[2]["title"], "Stand-up");
    EXPECT_TRUE(storedTextWith(QStringLiteral("RECURRENCE-ID")).contains(QStringLiteral("RECURRENCE-ID;TZID=%1:20261019T150000").arg(berlin)));
}

TEST_F(CalendarService, ChangesAnOccurrenceAndEveryLaterOne)
{
    storeEvent(m_calendarUid, weeklyStandUp());
    // The span "future" includes the occurrence named, so 26 October and 2 November take the new
    // title while 12 and 19 October keep the old one.
    answer("update_event", {{"id", id("stand-up")},
                            {"occurrence_start", "2026-10-26T15:00:00+01:00"},
                            {"span", "future"},
                            {"title", "Retro"}});
    const Json found = findAll();
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[0]["title"], "Stand-up");
    EXPECT_EQ(found[1]["title"], "Stand-up");
    EXPECT_EQ(found[2]["title"], "Retro");
    EXPECT_EQ(found[3]["title"], "Retro");
}

TEST_F(CalendarService, DeletesOneOccurrenceOrItAndTheLaterOnes)
{
    storeEvent(m_calendarUid, weeklyStandUp());
    // Removing only 19 October leaves three occurrences.
    EXPECT_EQ(answer("delete_event", {{"id", id("stand-up")}, {"occurrence_start", "2026-10-19T15:00:00+02:00"}}),
              Json({{"deleted", id("stand-up")}, {"span", "this"}}));
    EXPECT_EQ(findAll().size(), 3u);
    // This removes 26 October and 2 November, so of the four only 12 October is left.
    answer("delete_event",
           {{"id", id("stand-up")}, {"occurrence_start", "2026-10-26T15:00:00+01:00"}, {"span", "future"}});
    const Json found = findAll();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]["start"], "2026-10-12T15:00:00+02:00");
}

TEST_F(CalendarService, RefusesARecurringEventWithoutAnOccurrenceThatStartsThen)
{
    storeEvent(m_calendarUid, weeklyStandUp());
    const Json before = findAll();
    ASSERT_EQ(before.size(), 4u);
    EXPECT_EQ(call("delete_event", {{"id", id("stand-up")}, {"span", "future"}}).message,
              "Stand-up recurs: give occurrence_start, as find_events gave it, to say which occurrence.");
    // The offset is wrong for that day: 15:00 at +02:00 is 13:00 UTC, or 14:00 in Berlin, while
    // the occurrence starts at 14:00 UTC. The message gives the time asked for in Berlin's own
    // offset, and no nearby occurrence is taken instead.
    const PackToolOutcome missed = call("delete_event", {{"id", id("stand-up")},
                                                         {"occurrence_start", "2026-10-26T15:00:00+02:00"},
                                                         {"span", "future"}});
    EXPECT_FALSE(missed.success);
    EXPECT_EQ(missed.message,
              "No occurrence of Stand-up starts at 2026-10-26T14:00:00+01:00. Find it again with find_events.");
    // A refusal must change nothing: the list is the same, the rule still counts four, and the
    // file has neither an excluded date nor an earlier end.
    EXPECT_EQ(findAll(), before);
    const QString stored = storedTextWith(QStringLiteral("SUMMARY:Stand-up"));
    EXPECT_TRUE(stored.contains("COUNT=4")) << stored.toStdString();
    EXPECT_FALSE(stored.contains("EXDATE") || stored.contains("UNTIL=2026"));
}

TEST_F(CalendarService, RefusesNewEventsInACalendarThatTakesNone)
{
    const Json calendars = answer("list_calendars", Json::object())["calendars"];
    std::string readOnly;
    // This test makes no read-only calendar, so it relies on one that the registry already offers.
    // If there are several, the last one is used.
    for (const Json& calendar : calendars) {
        if (calendar["can_add_events"] == false)
            readOnly = calendar["title"];
    }
    // Stops here with the whole list in the output when no such calendar exists, as the call below
    // would then name no calendar.
    ASSERT_FALSE(readOnly.empty()) << calendars.dump();
    EXPECT_EQ(call("create_event", {{"title", "Party"}, {"start", "2026-10-12"}, {"calendar", readOnly}}).message.toStdString(),
              readOnly + " does not take new events.");
}

TEST_F(CalendarService, AnAccessRequestOpensTheCalendarsAndTheTaskLists)
{
    // Events and reminders are asked for separately, since calendars and task lists are different
    // kinds of source in EDS.
    EXPECT_TRUE(runTask(EventKitStore::shared().requestAccess(EventKitEntityType::event)));
    EXPECT_TRUE(runTask(EventKitStore::shared().requestAccess(EventKitEntityType::reminder)));
}

} // namespace
} // namespace vosk::calendar_service_tests
