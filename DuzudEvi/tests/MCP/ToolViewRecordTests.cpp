/*
 * Checks how ToolViewRecord keeps a tool's view as a JSON file in a chat's folder. The tests go
 * through its life in a temporary folder: naming the file, saving a running view, finishing it
 * with or without a result, and reading it back. Others pass damaged or incomplete contents and
 * expect them to be refused, or block the write and expect a log entry. Saving is also observed
 * through the shared notifications object.
 */
#include "MCP/ToolViewRecord.h"

#include "CapturingLogger.h"
#include "Notifications/DuzudEviNotifications.h"
#include "TemporaryFolder.h"
#include "ScopedHangGuard.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using duzudevi::Date;
using duzudevi::DuzudEviNotifications;
using duzudevi::JSONValue;
using duzudevi::Json;
using duzudevi::ToolViewRecord;

namespace {

const QString viewChatID = QStringLiteral("chat-1");

// Leaves status and result at their defaults, which the tests expect to be running and absent. The
// default id contains only file-safe characters, so it appears unchanged in the file's name.
ToolViewRecord runningView(const QString& viewID = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF"))
{
    ToolViewRecord record;
    record.viewID = viewID;
    record.integrationID = QStringLiteral("integration-7");
    record.toolName = QStringLiteral("get-time");
    record.toolTitle = QStringLiteral("Get Time");
    record.resourceURI = QStringLiteral("ui://get-time/mcp-app.html");
    record.tool = JSONValue::object({{"name", "get-time"}, {"inputSchema", JSONValue::object({{"type", "object"}})}});
    record.arguments = JSONValue::object({{"zone", "Europe/Berlin"}});
    // Written to the file as 2027-01-15T08:00:00Z. A whole second, so that text without fractions
    // reads back equal.
    record.createdAt = Date::fromUnixSeconds(1'800'000'000);
    return record;
}

} // namespace

TEST(ToolViewRecordFile, LivesInTheChatsToolViewsFolderUnderAFileSafeName)
{
    testsupport::TemporaryFolder root;
    // The run "/../" shrinks to one underscore and the space becomes another, so the id cannot
    // lead out of the folder.
    EXPECT_EQ(ToolViewRecord::fileURL(viewChatID, QStringLiteral("ab/../c d"), root.path()),
              root.path() + QStringLiteral("/chat-1/tool-views/ab_c_d.json"));
    // Nothing file-safe in the id would name the folder itself; a chat id that is no plain name names nothing.
    EXPECT_EQ(ToolViewRecord::fileURL(viewChatID, QStringLiteral("../"), root.path()), std::nullopt);
    EXPECT_EQ(ToolViewRecord::fileURL(QStringLiteral(".."), QStringLiteral("view"), root.path()), std::nullopt);
}

TEST(ToolViewRecordFile, ARunningViewIsWrittenWithoutResultAndReadsBackEqual)
{
    testsupport::TemporaryFolder root;
    const ToolViewRecord record = runningView();
    // Has to exist before save, since a spy records only signals emitted after its creation.
    QSignalSpy changes(&DuzudEviNotifications::shared(), &DuzudEviNotifications::toolViewsDidChange);

    ToolViewRecord::save(record, viewChatID, root.path());

    const QByteArray written = root.readFile(QStringLiteral("chat-1/tool-views/") + record.viewID + ".json");
    // A missing result is left out of the file altogether, not written as null.
    EXPECT_FALSE(written.contains("\"result\""));
    EXPECT_TRUE(written.contains("\"status\": \"running\""));
    EXPECT_TRUE(written.contains("\"createdAt\": \"2027-01-15T08:00:00Z\""));
    EXPECT_TRUE(written.contains("\"resourceURI\": \"ui://get-time/mcp-app.html\""));
    EXPECT_EQ(ToolViewRecord::load(viewChatID, record.viewID, root.path()), record);

    // wait succeeds only for a signal emitted while it runs the event loop, so this also pins down
    // that the announcement comes after save has returned.
    ASSERT_TRUE(changes.wait(testsupport::hangLimitInMilliseconds));
    EXPECT_EQ(changes.takeFirst().at(0).toString(), record.viewID);
}

TEST(ToolViewRecordFile, FinishingMarksCompletedWithAResultAndCancelledWithout)
{
    testsupport::TemporaryFolder root;
    // Two views in one chat show that finishing one leaves the other's file alone.
    const ToolViewRecord first = runningView(QStringLiteral("first"));
    const ToolViewRecord second = runningView(QStringLiteral("second"));
    ToolViewRecord::save(first, viewChatID, root.path());
    ToolViewRecord::save(second, viewChatID, root.path());
    const JSONValue result = JSONValue::object({{"content", JSONValue::array({})}, {"isError", false}});

    ToolViewRecord::finish(viewChatID, first.viewID, result, root.path());
    // No result means the view was cancelled; a result, even one with empty content, means it
    // completed.
    ToolViewRecord::finish(viewChatID, second.viewID, std::nullopt, root.path());

    auto completed = ToolViewRecord::load(viewChatID, first.viewID, root.path());
    ASSERT_TRUE(completed);
    EXPECT_EQ(completed->status, ToolViewRecord::Status::completed);
    EXPECT_EQ(completed->result, result);
    auto cancelled = ToolViewRecord::load(viewChatID, second.viewID, root.path());
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(cancelled->status, ToolViewRecord::Status::cancelled);
    EXPECT_EQ(cancelled->result, std::nullopt);
}

TEST(ToolViewRecordFile, FinishingAViewNeverWrittenOrUnreadableChangesNothing)
{
    testsupport::TemporaryFolder root;
    // finish updates an existing record and must not create one.
    ToolViewRecord::finish(viewChatID, QStringLiteral("never"), JSONValue(1), root.path());
    EXPECT_FALSE(root.exists(QStringLiteral("chat-1/tool-views/never.json")));

    // Well-formed JSON that lacks required keys, so it fails as a record and not as JSON.
    // Comparing the bytes afterwards shows that finish did not rewrite the file.
    const QByteArray damaged("{\"viewID\": \"broken\", \"status\": \"running\"}");
    root.writeFile(QStringLiteral("chat-1/tool-views/broken.json"), damaged);
    ToolViewRecord::finish(viewChatID, QStringLiteral("broken"), JSONValue(1), root.path());
    EXPECT_EQ(root.readFile(QStringLiteral("chat-1/tool-views/broken.json")), damaged);
}

TEST(ToolViewRecordFile, EveryKeyButTheResultIsRequiredWithItsType)
{
    const ToolViewRecord record = runningView();
    const QByteArray whole = record.fileData();
    // The untouched contents have to parse first; otherwise the refusals below would prove nothing
    // about the single key.
    ASSERT_TRUE(ToolViewRecord::fromFileData(whole));
    const Json parsedWhole = Json::parse(whole.toStdString());
    for (const char* key : {"viewID", "integrationID", "toolName", "toolTitle", "resourceURI", "tool", "arguments",
                            "status", "createdAt"}) {
        // Starts from a fresh copy each time, so exactly one key is missing.
        Json without = parsedWhole;
        without.erase(key);
        EXPECT_FALSE(ToolViewRecord::fromFileData(QByteArray::fromStdString(without.dump()))) << key;
    }
    struct Case {
        const char* key;
        Json value;
    };
    // Covers the right type with an unusable value as well as the wrong type: an unknown status
    // word, and a date without a time.
    const std::vector<Case> mistyped{
        {"status", "finished"}, {"status", 1}, {"createdAt", 1.5}, {"createdAt", "2027-01-15"}, {"toolName", 3},
    };
    for (const Case& testCase : mistyped) {
        // Only the one value differs from contents known to parse, so a refusal can be put down to
        // it.
        Json changed = parsedWhole;
        changed[testCase.key] = testCase.value;
        EXPECT_FALSE(ToolViewRecord::fromFileData(QByteArray::fromStdString(changed.dump())))
            << testCase.key << " " << testCase.value.dump();
    }
}

TEST(ToolViewRecordFile, AFailedWriteIsLoggedAndStillAnnounced)
{
    testsupport::TemporaryFolder root;
    testsupport::ScopedCapturingLogger logger;
    // A file where the chat's folder should be.
    root.writeFile(viewChatID, "not a folder");
    QSignalSpy changes(&DuzudEviNotifications::shared(), &DuzudEviNotifications::toolViewsDidChange);

    ToolViewRecord::save(runningView(), viewChatID, root.path());

    // Exactly one entry is expected, so a failure logged twice would fail the test too.
    const auto events = logger->eventsWithAction(QStringLiteral("save_tool_view"));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].message, QStringLiteral("An MCP App's view could not be saved"));
    EXPECT_EQ(events[0].field(QStringLiteral("chat_id")), viewChatID);
    EXPECT_EQ(events[0].field(QStringLiteral("status")), QStringLiteral("running"));
    EXPECT_FALSE(events[0].field(QStringLiteral("error")).isEmpty());
    ASSERT_TRUE(changes.wait(testsupport::hangLimitInMilliseconds));
}
