/*
 * Drives the reminders integration by tool name and JSON arguments, as its callers do, and checks
 * each result twice: in the JSON answer and in the iCalendar text the task list keeps. The fixture
 * fixes the time zone and the clock and empties the lists before each test. The helpers above it
 * go around the integration and reach the EDS client directly on the worker thread, to read, add
 * or remove a VTODO. A reminder's id is its list's uid, a slash and the VTODO's uid, and the
 * helpers rely on that form.
 */
#include "Core/DeviceData/DeviceDates.h"
#include "Core/DeviceData/EdsHeaders.h"
#include "Core/DeviceData/EdsWorker.h"
#include "Core/DeviceData/Reminders/EventKitRemindersStore.h"
#include "Core/DeviceData/Reminders/RemindersIntegration.h"
#include "Core/DeviceData/Reminders/TaskLists.h"

#include "DeviceDataServices/LocalSources.h"
#include "RunTask.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <ctime>

using duzudevi::Date;
using duzudevi::Json;
using namespace vosk;
using testsupport::runTask;
using vosk::testing::addLocalSource;

namespace {

// The uid of the built-in list titled "Personal", and so the part before the slash in the ids of
// its reminders.
const QString personal = QStringLiteral("system-task-list");
// The end of the expected answers. It must agree with the fixed clock in callForOutcome: 09:30 on
// 20 October is still summer time in Berlin, hence +02:00.
const QString now = QStringLiteral(R"("now":"2026-10-20T09:30:00+02:00")");
const QString zone = QStringLiteral(R"("time_zone":"Europe/Berlin")");

// Runs the job with a client of the list on the EDS thread.
template<class Result>
Result withList(const QString& listID, std::function<Result(ECalClient*)> job)
{
    // The list id and the job are captured by value, as they are used on another thread.
    std::function<Result()> onWorker = [listID, job] {
        GObjectRef<ESource> source = TaskLists::source(EdsWorker::shared().registry(), listID);
        if (!source)
            throw std::runtime_error("no such list");
        // The client that connect returns is a temporary that lasts until the job has returned, so
        // a job must give back values of its own and no pointer into the client.
        return job(TaskLists::connect(source.get()).get());
    };
    return runTask(EdsWorker::shared().run(std::move(onWorker)));
}

// The VTODO as the list keeps it, lines unfolded; empty when it is not there.
QString iCalendarOf(const QString& id)
{
    // Splits at the first slash only: "system-task-list/two-alarms" gives the list
    // "system-task-list" and the uid "two-alarms", and a uid with slashes of its own stays whole.
    const QString listID = id.section('/', 0, 0);
    const QByteArray uid = id.section('/', 1).toUtf8();
    return withList<QString>(listID, [uid](ECalClient* client) {
        ICalComponent* todo = nullptr;
        // The error is not asked for: a fetch that fails for any reason gives the empty string.
        if (!e_cal_client_get_object_sync(client, uid.constData(), nullptr, &todo, nullptr, nullptr))
            return QString();
        gchar* text = i_cal_component_as_ical_string(todo);
        // iCalendar folds a long line by putting CRLF and a space into it. The folds must go
        // before the other carriage returns, for once those are gone the pattern no longer
        // matches. What is left has plain line ends, so the tests can look for a whole property as
        // "\nPRIORITY:1\n".
        QString ical = QString::fromUtf8(text).remove(QStringLiteral("\r\n ")).remove('\r');
        g_free(text);
        g_object_unref(todo);
        return ical;
    });
}

void removeEveryReminder(const QString& listID)
{
    withList<bool>(listID, [](ECalClient* client) {
        GSList* uids = nullptr;
        // The query "#t" is true for every object. If the call fails, the list stays null and the
        // loop does nothing.
        e_cal_client_get_object_list_sync(client, "#t", &uids, nullptr, nullptr);
        for (GSList* item = uids; item; item = item->next) {
            const gchar* uid = i_cal_component_get_uid(static_cast<ICalComponent*>(item->data));
            // With no recurrence id and the "all" mode, a repeating reminder goes with all its
            // occurrences.
            e_cal_client_remove_object_sync(client, uid, nullptr, E_CAL_OBJ_MOD_ALL, E_CAL_OPERATION_FLAG_NONE, nullptr,
                                            nullptr);
        }
        // The uids read in the loop belong to these components, so the references are dropped only
        // after the last removal.
        g_slist_free_full(uids, g_object_unref);
        return true;
    });
}

// A local task list of that name besides the built-in one, made once for the
// whole run; its uid.
QString localTaskList(const QString& name)
{
    // Kept for the whole process, so a second call with the same name returns the first list's uid
    // and adds no second list. The fixture empties these lists between tests and does not delete
    // them.
    static std::map<QString, QString> made;
    if (const auto found = made.find(name); found != made.end())
        return found->second;
    // The right side is evaluated first, so when the list cannot be added the exception leaves no
    // entry behind and a later call tries again.
    return made[name] = addLocalSource(name, E_SOURCE_EXTENSION_TASK_LIST);
}

QString errandsListID()
{
    return localTaskList(QStringLiteral("Errands"));
}

// Puts the VTODO into the list as another program would write it.
void addRaw(const QString& listID, const char* iCalendar)
{
    // A copy the job can own, since it runs on the worker thread.
    const QByteArray text(iCalendar);
    withList<bool>(listID, [text](ECalClient* client) {
        GObjectRef<ICalComponent> todo = adoptGObject(i_cal_component_new_from_string(text.constData()));
        GError* error = nullptr;
        // Text that does not parse gives no component and no GError, hence the message "not read".
        // A refusal by the list carries the GError's own message.
        if (!todo || !e_cal_client_create_object_sync(client, todo.get(), E_CAL_OPERATION_FLAG_NONE, nullptr, nullptr, &error)) {
            const std::string message = error ? error->message : "not read";
            g_clear_error(&error);
            throw std::runtime_error(message);
        }
        return true;
    });
}

// Gives each test empty lists, Berlin time and a clock that stands still, and wraps the tool calls
// so that success or refusal is checked on every one made through call.
class RemindersService : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Null when TZ was not set at all, which TearDown tells apart from a TZ set to nothing.
        m_savedZone = qgetenv("TZ");
        qputenv("TZ", "Europe/Berlin");
        // Makes the C library read the new TZ. The assertion after it checks that Qt sees the same
        // zone, and ends the test here if it does not.
        tzset();
        ASSERT_EQ(QTimeZone::systemTimeZoneId(), "Europe/Berlin");
        // The lists are emptied before a test and not after it, so what a failed or stopped test
        // left behind cannot reach the next one. The calls for "Errands" and "apples" also make
        // those lists on first use, so every test finds all three.
        removeEveryReminder(personal);
        removeEveryReminder(errandsListID());
        removeEveryReminder(localTaskList(QStringLiteral("apples")));
    }

    void TearDown() override
    {
        // isNull and not isEmpty: a variable that was set but empty is put back as empty, and only
        // one that was missing is removed.
        if (m_savedZone.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_savedZone);
        tzset();
    }

    // Needed beside the overload below: a C string handed to that one would turn into a JSON
    // string, not into the object its text describes.
    Json call(const QString& name, const char* arguments, bool expectSuccess = true)
    {
        return call(name, Json::parse(arguments), expectSuccess);
    }

    Json call(const QString& name, Json arguments, bool expectSuccess = true)
    {
        const PackToolOutcome outcome = callForOutcome(name, std::move(arguments));
        EXPECT_EQ(outcome.success, expectSuccess) << outcome.message.toStdString();
        // Kept on success and refusal alike, so a test can compare the exact text after the call.
        lastMessage = outcome.message;
        // Only a successful answer is parsed as JSON. A refusal is a plain sentence, so the caller
        // gets a null Json and reads lastMessage instead.
        return outcome.success ? Json::parse(outcome.message.toStdString()) : Json();
    }

    PackToolOutcome callForOutcome(const QString& name, Json arguments)
    {
        // Each call gets an integration and a store of its own, so a test does not lean on objects
        // kept from an earlier call. The integration is a local, and runTask returns only with the
        // outcome, so it outlives the call it serves.
        const RemindersIntegration integration(std::make_shared<EventKitRemindersStore>(),
                                               DeviceDates(QTimeZone("Europe/Berlin")), [] {
                                                   // The clock always answers 20 October 2026, 09:30 in
                                                   // Berlin, the same moment as the "now" of the
                                                   // expected answers.
                                                   return Date::fromDateTime(QDateTime(
                                                       QDate(2026, 10, 20), QTime(9, 30), QTimeZone("Europe/Berlin")));
                                               });
        return runTask(integration.call(name, std::move(arguments)));
    }

    static QString idOf(const Json& reminder) { return QString::fromStdString(reminder["id"].get<std::string>()); }

    // Keeps the order of the answer, so comparing with a list of ids checks the sorting too.
    static QStringList idsOf(const Json& answer)
    {
        QStringList ids;
        for (const Json& reminder : answer["reminders"])
            ids << idOf(reminder);
        return ids;
    }

    // The message of the latest call, as it came: the JSON text or the refusal.
    QString lastMessage;

private:
    QByteArray m_savedZone;
};

} // namespace

// The whole text is compared, so the order of the keys counts, and so does a missing key: only the
// built-in list has "is_default", the others leave it out and do not say false. One more task list
// made in this run would break the comparison.
TEST_F(RemindersService, ListsAreListedByAccountAndTitleWithTheDefault)
{
    call("list_lists", "{}");
    // Titles in code-point order: capitals before small letters.
    EXPECT_EQ(lastMessage.toStdString(),
              (R"({"lists":[{"account":"On This Computer","can_add_reminders":true,"id":")" + errandsListID()
               + R"(","title":"Errands"},{"account":"On This Computer","can_add_reminders":true,"id":"system-task-list",)"
                 R"("is_default":true,"title":"Personal"},{"account":"On This Computer","can_add_reminders":true,"id":")"
               + localTaskList(QStringLiteral("apples")) + R"(","title":"apples"}],)" + now + ',' + zone + '}')
                  .toStdString());
}

// Follows a due from the arguments into the VTODO, through find and through later changes. The
// 25th of October is the day summer time ends, so an offset taken from "now" (+02:00) would show
// up as an hour's error.
TEST_F(RemindersService, DayAndTimedDuesAreADateAndATimeInTheZone)
{
    const QString day = idOf(call("create", R"({"title": "Plant bulbs", "due": "2026-10-25"})")["created"]);
    EXPECT_EQ(lastMessage.toStdString(),
              (R"({"created":{"due":"2026-10-25","id":")" + day
               + R"(","list":"Personal","list_id":"system-task-list","title":"Plant bulbs"},)" + now + ',' + zone + '}')
                  .toStdString());
    EXPECT_TRUE(day.startsWith(personal + '/'));
    // The clocks went back at three that morning: the afternoon is an hour ahead of UTC.
    const QString timed = idOf(call("create", R"({"title": "Call the bank", "due": "2026-10-25T15:30:00"})")["created"]);
    EXPECT_EQ(lastMessage.toStdString(),
              (R"({"created":{"due":"2026-10-25T15:30:00+01:00","id":")" + timed
               + R"(","list":"Personal","list_id":"system-task-list","title":"Call the bank"},)" + now + ',' + zone + '}')
                  .toStdString());
    // Nine o'clock at -04:00 is 13:00 UTC, which is 14:00 in Berlin at +01:00. The due is stored
    // and answered as that Berlin time, not with the offset it was given in.
    const QString offset = idOf(call("create", R"({"title": "Ask New York", "due": "2026-10-25T09:00:00-04:00"})")["created"]);
    // These two lie just outside the range asked for below, one on each side: the day after it,
    // and the last second before it begins.
    call("create", R"({"title": "Next day", "due": "2026-10-26"})");
    call("create", R"({"title": "Late on the day before", "due": "2026-10-24T23:59:59"})");

    const QString dayText = iCalendarOf(day);
    EXPECT_TRUE(dayText.contains("\nDUE;VALUE=DATE:20261025\n")) << dayText.toStdString();
    // A due without a time gets no alarm.
    EXPECT_FALSE(dayText.contains("BEGIN:VALARM")) << dayText.toStdString();
    const QString timedText = iCalendarOf(timed);
    EXPECT_TRUE(timedText.contains("\nDUE;TZID=Europe/Berlin:20261025T153000\n")) << timedText.toStdString();
    EXPECT_EQ(timedText.count("BEGIN:VALARM"), 1) << timedText.toStdString();
    // The due keeps local time with its zone, while the alarm is an absolute time in UTC: 15:30 at
    // +01:00 is 14:30Z.
    EXPECT_TRUE(timedText.contains("TRIGGER;VALUE=DATE-TIME:20261025T143000Z\n")) << timedText.toStdString();
    EXPECT_TRUE(iCalendarOf(offset).contains("\nDUE;TZID=Europe/Berlin:20261025T140000\n"));

    const Json found = call("find", R"({"from": "2026-10-25", "to": "2026-10-25"})");
    // Sorted by due, the whole day first, then 14:00, then 15:30. They were created in the order
    // day, timed, offset, so the order of creation would fail here.
    EXPECT_EQ(idsOf(found), (QStringList{day, offset, timed}));
    EXPECT_EQ(found["reminders"][1]["due"], "2026-10-25T14:00:00+01:00");

    // A new due drops the alarm; a day gets none, and clearing leaves no due.
    call("update", (R"({"id": ")" + timed + R"(", "due": "2026-10-26"})").toUtf8().constData());
    EXPECT_TRUE(iCalendarOf(timed).contains("\nDUE;VALUE=DATE:20261026\n"));
    EXPECT_FALSE(iCalendarOf(timed).contains("BEGIN:VALARM"));
    const Json cleared = call("update", (R"({"id": ")" + timed + R"(", "due": null})").toUtf8().constData());
    EXPECT_FALSE(cleared["updated"].contains("due"));
    EXPECT_FALSE(iCalendarOf(timed).contains("DUE"));
}

// The reminder is written past the integration, which gives a timed due just one alarm, because
// the test needs two. A new time must leave a single alarm at that time, and a new day must leave
// none.
TEST_F(RemindersService, ANewDueReplacesEveryAlarmTheReminderHad)
{
    // The triggers are relative to the due of 09:00, so these alarms stand for 08:45 and 08:00.
    addRaw(personal, "BEGIN:VTODO\r\nUID:two-alarms\r\nSUMMARY:Water the plants\r\n"
                     "DUE;TZID=Europe/Berlin:20261101T090000\r\n"
                     "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:a\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\n"
                     "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:b\r\nTRIGGER:-PT1H\r\nEND:VALARM\r\n"
                     "END:VTODO\r\n");
    const QString id = personal + "/two-alarms";
    const Json found = call("find", R"({"from": "2026-11-01", "to": "2026-11-01"})");
    ASSERT_EQ(idsOf(found), QStringList{id});
    EXPECT_EQ(found["reminders"][0]["due"], "2026-11-01T09:00:00+01:00");
    ASSERT_EQ(iCalendarOf(id).count("BEGIN:VALARM"), 2);

    call("update", (R"({"id": ")" + id + R"(", "due": "2026-11-02T10:00:00"})").toUtf8().constData());
    const QString text = iCalendarOf(id);
    EXPECT_EQ(text.count("BEGIN:VALARM"), 1) << text.toStdString();
    // An absolute time again: 10:00 in Berlin is 09:00Z in November.
    EXPECT_TRUE(text.contains("TRIGGER;VALUE=DATE-TIME:20261102T090000Z\n")) << text.toStdString();
    call("update", (R"({"id": ")" + id + R"(", "due": "2026-11-03"})").toUtf8().constData());
    EXPECT_FALSE(iCalendarOf(id).contains("BEGIN:VALARM"));
}

// The task list is searched with s-expressions, in which "#t" matches everything. The texts here
// hold such syntax and must still be found, or not found, as plain words.
TEST_F(RemindersService, QueryTextIsMatchedAsWordsNeverAsAQuery)
{
    call("create", R"({"title": "Buy (or #t) stamps"})");
    call("create", R"({"title": "Buy milk"})");
    // As a query, "#t" would bring "Buy milk" too. The second case also shows that capitals do not
    // matter. The third starts with a quotation mark, which would end a quoted string early; it
    // must be an ordinary search that succeeds and finds nothing.
    const std::vector<std::pair<const char*, QStringList>> cases{
        {"#t", {"Buy (or #t) stamps"}},
        {"(OR #T)", {"Buy (or #t) stamps"}},
        {R"(") (or #t) (contains? \"summary\" \")", {}},
    };
    for (const auto& [query, titles] : cases) {
        SCOPED_TRACE(query);
        // Built as a Json value and not pasted into text, so the quotation marks and backslashes
        // of the query arrive as they stand.
        const Json answer = call("find", Json{{"list", "Personal"}, {"query", query}});
        QStringList found;
        for (const Json& reminder : answer["reminders"])
            found << QString::fromStdString(reminder["title"].get<std::string>());
        EXPECT_EQ(found, titles);
    }
}

// The words high, medium and low are stored as 1, 5 and 9, and the answer turns the number back
// into the word.
TEST_F(RemindersService, PrioritiesAreWrittenOnTheICalendarScale)
{
    const QString id = idOf(call("create", R"({"title": "Renew passport", "priority": "high"})")["created"]);
    EXPECT_TRUE(iCalendarOf(id).contains("\nPRIORITY:1\n"));
    // The order makes every update a real change: the reminder is created as high, then becomes
    // medium, low and high again.
    const std::vector<std::pair<const char*, const char*>> cases{
        {"medium", "\nPRIORITY:5\n"}, {"low", "\nPRIORITY:9\n"}, {"high", "\nPRIORITY:1\n"}};
    for (const auto& [word, line] : cases) {
        SCOPED_TRACE(word);
        const Json answer = call("update", (R"({"id": ")" + id + R"(", "priority": ")" + word + R"("})").toUtf8().constData());
        EXPECT_EQ(answer["updated"]["priority"], word);
        EXPECT_TRUE(iCalendarOf(id).contains(line));
    }
    // "none" removes the property and leaves the key out of the answer; neither holds a zero.
    const Json none = call("update", (R"({"id": ")" + id + R"(", "priority": "none"})").toUtf8().constData());
    EXPECT_FALSE(none["updated"].contains("priority"));
    EXPECT_FALSE(iCalendarOf(id).contains("PRIORITY"));
}

// Completing sets three properties together (STATUS, COMPLETED and PERCENT-COMPLETE), and undoing
// must remove all three.
TEST_F(RemindersService, CompletionIsMarkedAndUndone)
{
    const QString id = idOf(call("create", R"({"title": "Return the library book"})")["created"]);
    // Held in a variable because the same arguments serve two calls, and constData points into it.
    const QByteArray byID = (R"({"id": ")" + id + R"("})").toUtf8();
    const Json done = call("complete", byID.constData());
    EXPECT_EQ(done["updated"]["completed"], true);
    ASSERT_TRUE(done["updated"].contains("completed_at"));
    const QString doneText = iCalendarOf(id);
    EXPECT_TRUE(doneText.contains("\nSTATUS:COMPLETED\n")) << doneText.toStdString();
    EXPECT_TRUE(doneText.contains("\nCOMPLETED:")) << doneText.toStdString();
    EXPECT_TRUE(doneText.contains("\nPERCENT-COMPLETE:100\n")) << doneText.toStdString();
    EXPECT_EQ(idsOf(call("find", R"({"list": "Personal", "completed": true})")), QStringList{id});
    // Without "completed" find returns open reminders only. The small letter is no reason for the
    // empty answer, as list titles match in any case.
    EXPECT_TRUE(idsOf(call("find", R"({"list": "personal"})")).isEmpty());

    // Done again keeps when it was first done.
    EXPECT_EQ(call("complete", byID.constData())["updated"]["completed_at"], done["updated"]["completed_at"]);

    // Undoing is the same tool with "completed" set to false.
    const Json undone = call("complete", (R"({"id": ")" + id + R"(", "completed": false})").toUtf8().constData());
    EXPECT_FALSE(undone["updated"].contains("completed"));
    EXPECT_FALSE(undone["updated"].contains("completed_at"));
    const QString undoneText = iCalendarOf(id);
    EXPECT_FALSE(undoneText.contains("STATUS")) << undoneText.toStdString();
    // This covers both the status value and the property of that name. PERCENT-COMPLETE does not
    // contain the word, so it has a check of its own.
    EXPECT_FALSE(undoneText.contains("COMPLETED")) << undoneText.toStdString();
    EXPECT_FALSE(undoneText.contains("PERCENT-COMPLETE")) << undoneText.toStdString();
    EXPECT_EQ(idsOf(call("find", R"({"list": "Personal"})")), QStringList{id});
    EXPECT_TRUE(idsOf(call("find", R"({"list": "Personal", "completed": true})")).isEmpty());
}

// The list is named "PERSONAL" here and still means "Personal", as the later find by that title
// shows.
TEST_F(RemindersService, NotesAndLinksAreClearedAndARemindersMovesToAnotherList)
{
    const Json created = call("create", R"({"title": "Book the venue", "notes": "Ask for the garden room",
                                            "url": "https://example.org/venue", "list": "PERSONAL"})");
    const QString id = idOf(created["created"]);
    EXPECT_EQ(created["created"]["notes"], "Ask for the garden room");
    EXPECT_EQ(created["created"]["url"], "https://example.org/venue");
    EXPECT_TRUE(iCalendarOf(id).contains("\nDESCRIPTION:Ask for the garden room\n"));
    // Each word of the query must occur, in any case and order, and title and notes count
    // together: "garden" stands in the notes, "Book" in the title. In the next query "kitchen"
    // occurs in neither, so "garden" alone is not enough.
    EXPECT_EQ(idsOf(call("find", R"({"list": "Personal", "query": "GARDEN book"})")), QStringList{id});
    EXPECT_TRUE(idsOf(call("find", R"({"list": "Personal", "query": "garden kitchen"})")).isEmpty());

    // A JSON null clears a field: its property goes from the VTODO and its key from the answer.
    const Json cleared = call("update", (R"({"id": ")" + id + R"(", "notes": null, "url": null})").toUtf8().constData());
    EXPECT_FALSE(cleared["updated"].contains("notes"));
    EXPECT_FALSE(cleared["updated"].contains("url"));
    EXPECT_FALSE(iCalendarOf(id).contains("DESCRIPTION"));
    EXPECT_FALSE(iCalendarOf(id).contains("URL"));

    const Json moved = call("update", (R"({"id": ")" + id + R"(", "list": "Errands"})").toUtf8().constData());
    const QString movedID = idOf(moved["updated"]);
    // A move keeps the VTODO's uid and changes the list part, so the reminder's id changes and
    // callers must go on with the one from the answer.
    EXPECT_EQ(movedID, errandsListID() + '/' + id.section('/', 1));
    EXPECT_EQ(moved["updated"]["list"], "Errands");
    EXPECT_EQ(iCalendarOf(id), QString());
    EXPECT_TRUE(iCalendarOf(movedID).contains("\nSUMMARY:Book the venue\n"));
    // The old id is refused and not followed to the new list.
    call("complete", (R"({"id": ")" + id + R"("})").toUtf8().constData(), false);
    EXPECT_EQ(lastMessage, "No reminder has the id " + id + ". Find it again with find.");
}

TEST_F(RemindersService, IdsThatNameNoReminderAreRefused)
{
    // In turn: an unknown uid in a list that exists, an unknown list, an id without a slash, and
    // an id with nothing after the slash. All get the same sentence, with the id as it was given.
    for (const char* id : {"system-task-list/no-such-uid", "no-such-list/uid", "no-slash", "system-task-list/"}) {
        SCOPED_TRACE(id);
        const PackToolOutcome outcome = callForOutcome(QStringLiteral("complete"), Json{{"id", id}});
        EXPECT_FALSE(outcome.success);
        EXPECT_EQ(outcome.message.toStdString(), "No reminder has the id " + std::string(id) + ". Find it again with find.");
    }
}
