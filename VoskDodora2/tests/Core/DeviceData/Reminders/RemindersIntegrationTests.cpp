/*
 * Checks how tool calls given as JSON text turn into store requests, and how the store's records
 * come back as JSON text. The fixture's call() builds an integration around one shared fake store,
 * with Berlin as the zone and the clock fixed at 09:30 on 2026-10-20, and runs the task to its
 * end. A test first sets the store's lists, records or refusal where it needs to, then calls a
 * tool, and then reads the outcome's message or what the store noted about the request. Two tests
 * do without the fixture: one reads the static tool table, the other converts records directly.
 */
#include "Core/DeviceData/DeviceDates.h"
#include "Core/DeviceData/Reminders/FakeRemindersStore.h"
#include "Core/DeviceData/Reminders/RemindersIntegration.h"

#include "RunTask.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

using duzudevi::Date;
using duzudevi::Json;
using namespace vosk;
using testsupport::runTask;
using vosk::testing::FakeRemindersStore;

namespace {

// Berlin is at +02:00 until the clocks change on 2026-10-25 and at +01:00 after that, so the fixed
// "now" and the November dates carry different offsets.
const QTimeZone berlin("Europe/Berlin");

// Takes the parts as Berlin wall-clock time: berlinTime(2026, 11, 1, 9) is 08:00 UTC. Without a
// time it is the midnight that starts the day.
Date berlinTime(int year, int month, int day, int hour = 0, int minute = 0)
{
    return Date::fromDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute), berlin));
}

// The values go in by position, and the last two are both bool, so swapping them would still
// compile.
ReminderListRecord list(QString id, QString title, QString account, bool writable = true, bool isDefault = false)
{
    return ReminderListRecord{std::move(id), std::move(title), std::move(account), writable, isDefault};
}

// The record says it is in Home whatever lists the store holds. Fields not set here keep their
// defaults, and the tests on the JSON form rely on those being left out of the answer.
ReminderRecord reminder(QString id, QString title, std::optional<Date> due = std::nullopt)
{
    ReminderRecord made;
    made.id = std::move(id);
    made.title = std::move(title);
    made.listID = QStringLiteral("home");
    made.listTitle = QStringLiteral("Home");
    made.due = due;
    return made;
}

class RemindersTools : public ::testing::Test {
protected:
    // The lists differ in what the tools look at: home is the default and writable, shared takes
    // no new reminders, work is writable but not the default. Their order matters too, since
    // refusals and list_lists name them in it.
    RemindersTools()
    {
        store->storedLists = {list("home", "Home", "On This Computer", true, true), list("shared", "Shared", "Team", false),
                              list("work", "Work", "Team")};
    }

    PackToolOutcome call(const QString& name, const char* arguments)
    {
        // The fixture's store is what links the calls of one test; the integration is a local, so
        // runTask has to finish the task before this returns. The lambda supplies the "now" that
        // answerOf() expects.
        const RemindersIntegration integration(store, DeviceDates(berlin), [] { return berlinTime(2026, 10, 20, 9, 30); });
        return runTask(integration.call(name, Json::parse(arguments)));
    }

    // The answer with its one key among "now" and "time_zone", keys sorted, as compact text.
    static QString answerOf(const QString& key, const QString& value)
    {
        // The values are JSON text already and are pasted in unescaped, so a string has to bring
        // its own quotes.
        std::vector<std::pair<QString, QString>> members{
            {key, value}, {"now", R"("2026-10-20T09:30:00+02:00")"}, {"time_zone", R"("Europe/Berlin")"}};
        // Where the key lands depends on its spelling: "lists" sorts before "now", "reminders"
        // between "now" and "time_zone", and "updated" after both.
        std::ranges::sort(members);
        QStringList written;
        for (const auto& [name, text] : members)
            written << '"' + name + R"(":)" + text;
        return '{' + written.join(',') + '}';
    }

    // Created by its initializer, so it exists by the time the constructor's body fills in the
    // lists.
    std::shared_ptr<FakeRemindersStore> store = std::make_shared<FakeRemindersStore>();
};

} // namespace

TEST(RemindersToolList, FiveToolsInOrderWithOnlyTheReadOnlyHint)
{
    const auto& tools = RemindersIntegration::tools();
    // Stops the test on a wrong count, because the loop below indexes the expected rows by the
    // position of the tool.
    ASSERT_EQ(tools.size(), 5u);
    // The order of the rows is part of the check. An empty schema text means that the whole schema
    // is not compared; for those tools single properties are picked out further down.
    const std::vector<std::tuple<QString, QString, bool, QString>> expected{
        {"list_lists", "List lists", true, R"({"additionalProperties":false,"properties":{},"type":"object"})"},
        {"find", "Find reminders", true, ""},
        {"create", "Create reminder", false, ""},
        {"update", "Update reminder", false, ""},
        {"complete", "Complete reminder", false,
         R"({"additionalProperties":false,"properties":{"completed":{"description":"Done (the default), or not done.","type":"boolean"},)"
         R"("id":{"description":"The reminder's id.","type":"string"}},"required":["id"],"type":"object"})"},
    };
    for (size_t index = 0; index < tools.size(); ++index) {
        const auto& [name, title, readOnly, schema] = expected[index];
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(tools[index].name, name);
        EXPECT_EQ(tools[index].title, title);
        ASSERT_TRUE(tools[index].annotations);
        EXPECT_EQ(tools[index].annotations->readOnlyHint, readOnly);
        // The title is optional, so this asks that none is set, not that it is blank.
        EXPECT_FALSE(tools[index].annotations->title);
        EXPECT_FALSE(tools[index].annotations->destructiveHint);
        if (!schema.isEmpty()) {
            EXPECT_EQ(tools[index].inputSchema.jsonString(), schema);
        }
    }
    EXPECT_EQ(tools[0].description, "The reminder lists on this computer: each one's id, title, account, whether "
                                    "reminders can be added to it, and which new reminders go to by default.");
    // Both lookups are dereferenced without a test, so the name must be a property the tool has.
    // The index is the position in the table: 1 is find, 2 create, 3 update.
    const auto property = [&tools](size_t tool, const char* name) {
        return (*(*tools[tool].inputSchema[QStringLiteral("properties")])[QString::fromUtf8(name)]).jsonString();
    };
    EXPECT_EQ(property(2, "priority"),
              R"({"description":"How important it is.","enum":["none","low","medium","high"],"type":"string"})");
    // Updating accepts null as well as a string, since null is how a due date is cleared; the
    // search bounds below accept a string only.
    EXPECT_EQ(property(3, "due"), R"({"description":"A new due date, or null to clear it. )" + DeviceDates::formatHelp()
                                      + R"(","type":["string","null"]})");
    EXPECT_EQ(property(1, "to"), R"({"description":"Their end. )" + DeviceDates::formatHelp() + R"(","type":"string"})");
    EXPECT_EQ((*tools[2].inputSchema[QStringLiteral("required")]).jsonString(), R"(["title"])");
    // Compares addresses: a later call hands out the same table, not an equal copy.
    EXPECT_EQ(&RemindersIntegration::tools(), &tools);
}

TEST_F(RemindersTools, EachArgumentFaultIsItsOwnSentenceAndWritesNothing)
{
    // Arguments that are no object, such as [1, 2] or "buy milk", count as giving nothing, and the
    // number 7 as an id counts as missing. Priority words must match in case, so "High" is
    // refused. A bare date as the end runs to the next midnight: for to = 2026-11-01 that is
    // 2026-11-02 00:00, exactly the from of that case, and an empty range is refused like a
    // reversed one. Home/1 is not in the store, yet its cases report the argument fault.
    const std::vector<std::tuple<QString, const char*, QString>> cases{
        {"delete", "{}", "Reminders has no tool delete."},
        {"find", "[1, 2]",
         "Give list, or from and to: a search covers one list or a range of dates, never every reminder."},
        {"find", R"({"from": "2026-11-01"})",
         "Give list, or from and to: a search covers one list or a range of dates, never every reminder."},
        {"create", R"("buy milk")", "title is required."},
        {"create", R"({"title": "  \n"})", "title is required."},
        {"update", R"({"title": "x"})", "id is required."},
        {"complete", R"({"id": ""})", "id is required."},
        {"complete", R"({"id": 7})", "id is required."},
        {"create", R"({"title": "a", "priority": "High"})", "priority must be one of: none, low, medium, high."},
        {"update", R"({"id": "home/1", "priority": "urgent"})", "priority must be one of: none, low, medium, high."},
        {"find", R"({"from": "tomorrow", "to": "2026-11-01"})",
         "from is not a date Tarnwick can read: tomorrow. " + DeviceDates::formatHelp()},
        {"create", R"({"title": "a", "due": "soon"})",
         "due is not a date Tarnwick can read: soon. " + DeviceDates::formatHelp()},
        {"find", R"({"from": "2026-11-01T10:00:00", "to": "2026-11-01T10:00:00"})", "to must be after from."},
        {"find", R"({"from": "2026-11-02", "to": "2026-11-01"})", "to must be after from."},
        {"find", R"({"list": "Garden"})",
         "No reminder list is Garden. The lists: Home (home), Shared (shared), Work (work)."},
        {"update", R"({"id": "home/1", "list": "Garden"})",
         "No reminder list is Garden. The lists: Home (home), Shared (shared), Work (work)."},
        {"create", R"({"title": "a", "list": "shared"})", "Shared does not take new reminders."},
    };
    for (const auto& [tool, arguments, message] : cases) {
        SCOPED_TRACE(tool.toStdString() + " " + arguments);
        const PackToolOutcome outcome = call(tool, arguments);
        EXPECT_FALSE(outcome.success);
        EXPECT_EQ(outcome.message.toStdString(), message.toStdString());
        EXPECT_FALSE(outcome.affectedFilePath);
        EXPECT_TRUE(outcome.attachments.empty());
    }
    // Checked once after the loop, so it covers the cases together: a bad argument is found before
    // the store is asked to save or to search.
    EXPECT_EQ(store->writes, 0);
    EXPECT_FALSE(store->lastFetch);
}

TEST_F(RemindersTools, NoListsAtAllAreNamedAsNone)
{
    store->storedLists.clear();
    EXPECT_EQ(call("find", R"({"list": "Home"})").message, "No reminder list is Home. The lists: none.");
}

TEST_F(RemindersTools, ARefusedSaveSaysWhatTheDatabaseSaid)
{
    // A refusal by the store ends in an ordinary failed outcome, with the store's own text after a
    // fixed opening. The title alone is enough for the call to get past the argument checks.
    store->refusal = "the task list is full";
    const PackToolOutcome outcome = call("create", R"({"title": "a"})");
    EXPECT_FALSE(outcome.success);
    EXPECT_EQ(outcome.message, "Reminders could not do that: the task list is full");
}

TEST_F(RemindersTools, ADayGivenAloneEndsAtTheNextMidnightEvenWhenClocksChange)
{
    // The clocks go back in Berlin on 2026-10-25: that day has 25 hours.
    ASSERT_TRUE(call("find", R"({"from": "2026-10-25", "to": "2026-10-25"})").success);
    // Both bounds are read through this optional, so the test must stop here if no fetch was made.
    ASSERT_TRUE(store->lastFetch);
    EXPECT_EQ(store->lastFetch->from, berlinTime(2026, 10, 25));
    EXPECT_EQ(store->lastFetch->to, berlinTime(2026, 10, 26));
    // Adding 24 hours to the start would give 23:00 on the 25th and lose the last hour; the end
    // has to be found as a calendar day.
    EXPECT_EQ(store->lastFetch->to->secondsSince(*store->lastFetch->from), 25 * 3600);
    // With dates alone the list filter is absent, which is not the same as an empty list of ids.
    EXPECT_FALSE(store->lastFetch->listIDs);
    EXPECT_FALSE(store->lastFetch->completed);
}

TEST_F(RemindersTools, WhatTheFetchAsksFor)
{
    // An empty optional means that the fetch must carry no such limit, so the cases also catch a
    // bound or list that nobody gave.
    struct Case {
        const char* arguments;
        std::optional<QStringList> listIDs;
        std::optional<Date> from;
        std::optional<Date> to;
        bool completed;
    };
    // A time without an offset is read in Berlin, while a given offset is honoured: 08:00+00:00 is
    // 09:00 there in November, and 10:00Z is 11:00. A list may be named by title or id, but the
    // fetch gets the id.
    const std::vector<Case> cases{
        // A list with one bound only: open reminders due from then on.
        {R"({"list": "Work", "from": "2026-11-01T08:00:00"})", QStringList{"work"}, berlinTime(2026, 11, 1, 8), {}, false},
        {R"({"list": "work", "completed": true})", QStringList{"work"}, {}, {}, true},
        // Only a JSON boolean is a flag.
        {R"({"list": "home", "completed": "true"})", QStringList{"home"}, {}, {}, false},
        {R"({"from": "2026-11-01T08:00:00+00:00", "to": "2026-11-01T10:00:00Z", "completed": true})", {},
         berlinTime(2026, 11, 1, 9), berlinTime(2026, 11, 1, 11), true},
    };
    for (const Case& expected : cases) {
        SCOPED_TRACE(expected.arguments);
        const PackToolOutcome outcome = call("find", expected.arguments);
        ASSERT_TRUE(outcome.success) << outcome.message.toStdString();
        ASSERT_TRUE(store->lastFetch);
        EXPECT_EQ(store->lastFetch->listIDs, expected.listIDs);
        EXPECT_EQ(store->lastFetch->from, expected.from);
        EXPECT_EQ(store->lastFetch->to, expected.to);
        EXPECT_EQ(store->lastFetch->completed, expected.completed);
    }
}

TEST_F(RemindersTools, AnIdWinsOverATitleAndTitlesMatchInAnyCase)
{
    // The text "y" is the title of the first list and the id of the second. Given "y", the id wins
    // and the second is searched. "Y" is no id, because ids must match in case, so it falls
    // through to the title and finds x. Blanks around the name are dropped before either
    // comparison.
    store->storedLists = {list("x", "y", "A"), list("y", "Other", "A")};
    const std::vector<std::pair<const char*, QString>> cases{
        {R"({"list": "y"})", "y"},
        {R"({"list": "  oTHER "})", "y"},
        {R"({"list": "Y"})", "x"},
    };
    for (const auto& [arguments, id] : cases) {
        SCOPED_TRACE(arguments);
        const PackToolOutcome outcome = call("find", arguments);
        ASSERT_TRUE(outcome.success) << outcome.message.toStdString();
        EXPECT_EQ(store->lastFetch->listIDs, QStringList{id});
    }
}

TEST_F(RemindersTools, QueryWordsMustAllOccurAndDueOnesComeFirst)
{
    ReminderRecord withNotes = reminder("home/4", "Shop", berlinTime(2026, 11, 2));
    withNotes.notes = QStringLiteral("Milk and bread");
    // The query splits at runs of blanks into milk and bread, which may occur in any order and
    // case, in the title or the notes: home/4 matches by its notes alone. Home/1 lacks milk and
    // home/5 lacks bread, so both drop out.
    store->storedReminders = {
        reminder("home/1", "buy bread", berlinTime(2026, 11, 3)),
        reminder("home/2", "Zebra milk bread"),
        withNotes,
        reminder("home/3", "Bread, MILK", berlinTime(2026, 11, 2)),
        reminder("home/5", "milk"),
        reminder("home/6", "apple bread milk"),
    };
    const PackToolOutcome outcome = call("find", R"({"list": "home", "query": "  milk   BREAD "})");
    ASSERT_TRUE(outcome.success) << outcome.message.toStdString();
    const auto answer = Json::parse(outcome.message.toStdString());
    QStringList ids;
    // Keeps the order of the answer, because the check below is about order as much as about
    // content.
    for (const Json& found : answer["reminders"])
        ids << QString::fromStdString(found["id"].get<std::string>());
    // Equal due moments, and no due, by title in code-point order: capitals first.
    EXPECT_EQ(ids, (QStringList{"home/3", "home/4", "home/2", "home/6"}));
}

TEST_F(RemindersTools, UpdateClearsOnNullAndKeepsOnBlank)
{
    // Null clears the notes and the due date, while a blank title or url counts as not given. The
    // id and the priority word are trimmed before use.
    ASSERT_TRUE(call("update", R"({"id": " home/1 ", "title": " ", "notes": null, "url": "  ", "due": null,
                                  "priority": " none "})")
                    .success);
    ReminderChanges cleared;
    // The fields that can be cleared are optionals within optionals. Assigning an empty inner one
    // means "clear this"; assigning std::nullopt would mean "leave it alone" and make the
    // comparison fail.
    cleared.notes = std::optional<QString>();
    cleared.due = std::optional<DeviceDates::Parsed>();
    cleared.priority = 0;
    EXPECT_EQ(store->lastID, "home/1");
    EXPECT_EQ(store->lastChanges, cleared);

    // A value of the wrong type, here the number 4 as notes, is passed over like a missing one and
    // is no error. The list is found by its title in any case and stored as its id.
    ASSERT_TRUE(call("update", R"({"id": "home/1", "list": "WORK", "due": "2026-11-01", "notes": 4,
                                  "url": null, "title": " Call back "})")
                    .success);
    ReminderChanges changed;
    changed.title = QStringLiteral("Call back");
    changed.listID = QStringLiteral("work");
    // The flag is true because the due was a bare date; the time then is just the midnight that
    // starts the day.
    changed.due = std::optional{DeviceDates::Parsed{berlinTime(2026, 11, 1), true}};
    changed.url = std::optional<QString>();
    EXPECT_EQ(store->lastChanges, changed);
}

TEST_F(RemindersTools, CreateSetsOnlyWhatIsGiven)
{
    // A null list counts as not given, so the changes carry no list id at all rather than the id
    // of the default list.
    ASSERT_TRUE(call("create", R"({"title": "Pay rent", "due": "2026-11-01T09:00:00", "priority": "low",
                                  "notes": " first ", "url": "https://example.com/rent", "list": null})")
                    .success);
    ReminderChanges expected;
    expected.title = QStringLiteral("Pay rent");
    expected.due = std::optional{DeviceDates::Parsed{berlinTime(2026, 11, 1, 9), false}};
    // The word low is stored as 9, though 6 reads back as low as well.
    expected.priority = 9;
    expected.notes = std::optional<QString>(QStringLiteral("first"));
    expected.url = std::optional<QString>(QStringLiteral("https://example.com/rent"));
    EXPECT_EQ(store->lastChanges, expected);
}

TEST_F(RemindersTools, OnlyABooleanMarksAReminderNotDone)
{
    // Anything but a JSON boolean falls back to the default, which is true here, so the text
    // "false" and the number 0 both mark the reminder done. The same fallback in find gives false.
    const std::vector<std::pair<const char*, bool>> cases{
        {R"({"id": "home/1"})", true},
        {R"({"id": "home/1", "completed": "false"})", true},
        {R"({"id": "home/1", "completed": 0})", true},
        {R"({"id": "home/1", "completed": false})", false},
    };
    for (const auto& [arguments, completed] : cases) {
        SCOPED_TRACE(arguments);
        ASSERT_TRUE(call("complete", arguments).success);
        EXPECT_EQ(store->lastCompleted, completed);
    }
}

TEST_F(RemindersTools, ListsAnswerInTheirJsonForm)
{
    // A tool without arguments accepts a JSON null in place of an object.
    const PackToolOutcome outcome = call("list_lists", "null");
    ASSERT_TRUE(outcome.success);
    // Whether reminders can be added is written for each list, but is_default appears only where
    // it is true.
    EXPECT_EQ(outcome.message.toStdString(),
              answerOf("lists", R"([{"account":"On This Computer","can_add_reminders":true,"id":"home","is_default":true,"title":"Home"},)"
                                R"({"account":"Team","can_add_reminders":false,"id":"shared","title":"Shared"},)"
                                R"({"account":"Team","can_add_reminders":true,"id":"work","title":"Work"}])")
                  .toStdString());
}

TEST_F(RemindersTools, ARemindersJsonFormLeavesOutWhatItLacks)
{
    ReminderRecord full = reminder("home/1", "Pay rent", berlinTime(2026, 11, 1, 9));
    full.isCompleted = true;
    // Given in UTC and written in Berlin time: 07:15:30 becomes 08:15:30+01:00.
    full.completed = Date::fromDateTime(QDateTime(QDate(2026, 11, 1), QTime(7, 15, 30), QTimeZone::utc()));
    full.priority = 5;
    full.notes = QStringLiteral("by transfer");
    full.url = QStringLiteral("https://example.com/a/b");
    ReminderRecord day = reminder("home/2", "Plant bulbs", berlinTime(2026, 10, 25));
    // Makes the due come out as the bare date 2026-10-25, without time or offset.
    day.dueIsDay = true;
    day.priority = 3;
    // The earlier due date puts day before full in the answer, and the record without one comes
    // last. The completed record is written out although the call did not ask for completed ones.
    store->storedReminders = {full, day, reminder("home/3", "Someday")};
    const PackToolOutcome outcome = call("find", R"({"list": "home"})");
    ASSERT_TRUE(outcome.success);
    EXPECT_EQ(outcome.message.toStdString(),
              answerOf("reminders",
                       R"([{"due":"2026-10-25","id":"home/2","list":"Home","list_id":"home","priority":"high","title":"Plant bulbs"},)"
                       R"({"completed":true,"completed_at":"2026-11-01T08:15:30+01:00","due":"2026-11-01T09:00:00+01:00",)"
                       R"("id":"home/1","list":"Home","list_id":"home","notes":"by transfer","priority":"medium",)"
                       R"("title":"Pay rent","url":"https://example.com/a/b"},)"
                       R"({"id":"home/3","list":"Home","list_id":"home","title":"Someday"}])")
                  .toStdString());
}

TEST(RemindersPriority, WordsByRangeOnTheWayOut)
{
    const RemindersIntegration integration(std::make_shared<FakeRemindersStore>(), DeviceDates(berlin),
                                           [] { return Date(); });
    // 1 to 4 read as high, 5 as medium and 6 to 9 as low. Zero and values outside 0 to 9 have no
    // word, and the key is then left out.
    const std::vector<std::pair<int, std::optional<QString>>> cases{
        {0, {}}, {1, "high"}, {4, "high"}, {5, "medium"}, {6, "low"}, {9, "low"}, {10, {}}, {-1, {}}};
    for (const auto& [priority, word] : cases) {
        SCOPED_TRACE(priority);
        ReminderRecord record = reminder("home/1", "a");
        record.priority = priority;
        const auto written = integration.reminderJSON(record)[QStringLiteral("priority")];
        // A missing key gives nullopt, which is what the rows without a word expect.
        EXPECT_EQ(written ? written->stringValue() : std::nullopt, word);
    }
}

TEST_F(RemindersTools, AnUpdateThatChangesNothingStillSaves)
{
    // Blank notes do not clear and a number is no url, so neither counts as a change; completed
    // has no effect on an update either.
    const PackToolOutcome outcome = call("update", R"({"id": "home/1", "notes": "", "url": 3, "completed": true})");
    ASSERT_TRUE(outcome.success) << outcome.message.toStdString();
    EXPECT_EQ(store->writes, 1);
    EXPECT_EQ(store->lastChanges, ReminderChanges());
    // The store holds no such reminder, and the record that comes back has only its id. Title,
    // list and list_id are written even when empty, unlike the optional members.
    EXPECT_EQ(outcome.message.toStdString(),
              answerOf("updated", R"({"id":"home/1","list":"","list_id":"","title":""})").toStdString());
}
