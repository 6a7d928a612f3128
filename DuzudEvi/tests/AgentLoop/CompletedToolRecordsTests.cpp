/*
 * Checks how finished tool calls are recorded, matched back to the batch that asked for them and
 * turned into results. The tests build a small batch and records derived from it, change a field
 * or an index, and compare what the record functions return. A record belongs to a call when its
 * index, invocation id, name and provider id agree; matching, pending indices and rebuilding rest
 * on that rule. The last two tests use no records: they cover the answer for a tool that cannot
 * run and the choice of which tool names are offered.
 */
#include "WireFormats/WireFormatTesting.h"

#include "AgentLoop/CompletedToolRecords.h"

#include <gtest/gtest.h>

using namespace duzudevi;
namespace Records = duzudevi::CompletedToolRecords;

namespace {

// The invocation id comes second here but last in AgentTool, so that the provider id can be left
// out.
AgentTool call(const QString& name, const QString& invocationID, std::optional<QString> toolUseId = std::nullopt)
{
    return AgentTool{name, Json::object(), std::move(toolUseId), invocationID};
}

// A batch of three calls; the second has no provider id.
std::vector<AgentTool> threeCalls()
{
    // The number in each id equals the call's index, so a failing comparison shows which call a
    // value came from.
    return {call("read_file", "inv-0", QString("use-0")), call("list_files", "inv-1"),
            call("git_status", "inv-2", QString("use-2"))};
}

// The record of a call finishing with the given message.
CompletedToolInvocation recordOf(const AgentTool& tool, qint64 index, const QString& message)
{
    // The index is passed apart from the tool, so a test can pair a call with an index that is not
    // its own, such as -1 or 3.
    CompletedToolInvocation record;
    record.invocationID = tool.invocationID;
    record.toolIndex = index;
    record.toolName = tool.name;
    record.toolUseId = tool.toolUseId;
    record.success = true;
    record.message = message;
    return record;
}

// Messages serve as labels: comparing the list shows which records were kept and in what order.
QStringList messagesOf(const std::vector<CompletedToolInvocation>& records)
{
    QStringList messages;
    for (const auto& record : records)
        messages.append(record.message);
    return messages;
}

} // namespace

// Both functions get the same records in each case, and their answers complement each other: the
// matched records and the pending indices add up to the three calls of the batch.
TEST(CompletedToolRecords, RecordsMatchOnlyTheCallAtTheirIndexAndComeOutInCallOrder)
{
    const auto batch = threeCalls();
    // The altered records below keep a valid index, so a lookup by index alone would accept them;
    // only the altered field turns them away.
    auto wrongID = recordOf(batch[1], 1, "wrong id");
    wrongID.invocationID = "inv-other";
    auto wrongName = recordOf(batch[1], 1, "wrong name");
    wrongName.toolName = "read_file";
    // A provider id on one side and none on the other is a mismatch whichever side lacks it, just
    // like two different ids.
    auto addedUseID = recordOf(batch[1], 1, "use id where the call has none");
    addedUseID.toolUseId = "use-1";
    auto otherUseID = recordOf(batch[0], 0, "other use id");
    otherUseID.toolUseId = "use-9";
    auto missingUseID = recordOf(batch[2], 2, "no use id where the call has one");
    missingUseID.toolUseId.reset();

    struct Case {
        const char* name;
        std::vector<CompletedToolInvocation> records;
        QStringList matched;
        std::vector<qint64> pending;
    };
    // The stale record in the last case agrees in index, name and provider id, so the invocation
    // id alone keeps batches apart. For a call recorded twice the earlier record wins: index 1 is
    // filled once, while 0 and 2 stay pending.
    const std::vector<Case> cases = {
        {"none", {}, {}, {0, 1, 2}},
        {"all, given out of order", {recordOf(batch[2], 2, "c"), recordOf(batch[0], 0, "a"), recordOf(batch[1], 1, "b")},
         {"a", "b", "c"}, {}},
        {"an invocation recorded twice counts once, first in list order",
         {recordOf(batch[1], 1, "first"), recordOf(batch[1], 1, "second")}, {"first"}, {0, 2}},
        {"mismatched id, name or provider id", {wrongID, wrongName, addedUseID, otherUseID, missingUseID}, {}, {0, 1, 2}},
        {"index outside the batch", {recordOf(batch[0], -1, "negative"), recordOf(batch[0], 3, "past the end")}, {},
         {0, 1, 2}},
        {"a record of another batch at a matching index",
         {recordOf(call("read_file", "earlier-batch", QString("use-0")), 0, "stale")}, {}, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto matched = Records::matchCompletedInvocations(c.records, batch);
        EXPECT_EQ(messagesOf(matched), c.matched);
        EXPECT_EQ(Records::pendingToolIndices(batch, c.records), c.pending);
    }
}

TEST(CompletedToolRecords, ResultsAreRebuiltInCallOrderOnlyWhenEveryCallHasARecord)
{
    const auto batch = threeCalls();
    // This record has its optional fields filled to show that they are carried over, and it
    // reports a failure because a failed call still counts as completed.
    auto full = recordOf(batch[2], 2, "listed");
    full.success = false;
    full.affectedFilePath = "/p/a.txt";
    full.attachments = {ToolAttachment::image(QByteArray("png"), QString("shot"))};
    full.loadedToolNames = {"tool_a"};
    // The input order is 2, 0, 1, so results in the order 0, 1, 2 cannot come from passing the
    // records through.
    const std::vector<CompletedToolInvocation> records{full, recordOf(batch[0], 0, "read"), recordOf(batch[1], 1, "ls")};

    const auto results = Records::reconstructToolResults(batch, records);
    ASSERT_TRUE(results.has_value());
    ASSERT_EQ(results->size(), 3u);
    EXPECT_EQ((*results)[0].message, "read");
    // A missing provider id stays missing and does not become an empty string.
    EXPECT_EQ((*results)[1].toolUseId, std::nullopt);
    EXPECT_EQ((*results)[2], (ToolExecutionResult{"git_status", false, "listed", QString("use-2"), QString("/p/a.txt"),
                                                   full.attachments, QStringList{"tool_a"}}));

    // Only indices 2 and 0 are covered here. Rebuilding is all or nothing, so no partial list
    // comes back.
    EXPECT_EQ(Records::reconstructToolResults(batch, {records[0], records[1]}), std::nullopt);
    // Three records for three calls, but their indices are 2, 0 and 0. Comparing the counts alone
    // would take this for complete.
    auto duplicate = records[1];
    duplicate.message = "again";
    EXPECT_EQ(Records::reconstructToolResults(batch, {records[0], records[1], duplicate}), std::nullopt)
        << "a duplicate must not stand in for a missing call";
    // An empty batch has nothing missing, so the answer is an empty list, which is different from
    // no value.
    EXPECT_EQ(Records::reconstructToolResults({}, {}), std::vector<ToolExecutionResult>{});
}

TEST(CompletedToolRecords, ARecordTakesTheCallsIdentityAndTheResultsOutcome)
{
    const auto batch = threeCalls();
    // The name and provider id disagree with the call at index 2, so the checks below show which
    // source each field comes from.
    const ToolExecutionResult result{"ignored-name", true, "done", QString("ignored-use"), QString("/p/f"),
                                     {ToolAttachment::image(QByteArray("img"))}, QStringList{"x"}};

    const auto record = Records::recordFor(2, result, batch);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->invocationID, "inv-2");
    EXPECT_EQ(record->toolIndex, 2);
    EXPECT_EQ(record->toolName, "git_status");
    EXPECT_EQ(record->toolUseId, QString("use-2"));
    EXPECT_TRUE(record->success);
    EXPECT_EQ(record->message, "done");
    EXPECT_EQ(record->affectedFilePath, QString("/p/f"));
    EXPECT_EQ(record->attachments, result.attachments);
    EXPECT_EQ(record->loadedToolNames, QStringList{"x"});

    // The batch has indices 0 to 2, so 3 and -1 are the nearest values outside it and give no
    // record.
    EXPECT_EQ(Records::recordFor(3, result, batch), std::nullopt);
    EXPECT_EQ(Records::recordFor(-1, result, batch), std::nullopt);
}

TEST(CompletedToolRecords, InsertingReplacesTheSameInvocationOrIndexAndKeepsIndexOrder)
{
    const auto batch = threeCalls();
    // The list starts out of order. The first insertion must therefore sort what is already there,
    // not just find a place for the new record.
    std::vector<CompletedToolInvocation> records{recordOf(batch[2], 2, "c"), recordOf(batch[0], 0, "a")};

    Records::insertRecord(records, recordOf(batch[1], 1, "b"));
    EXPECT_EQ(messagesOf(records), (QStringList{"a", "b", "c"}));

    Records::insertRecord(records, recordOf(batch[0], 0, "a again"));
    EXPECT_EQ(messagesOf(records), (QStringList{"a again", "b", "c"}));

    auto moved = recordOf(batch[2], 0, "c at 0"); // same invocation as "c", same index as "a again"
    // One insertion removes two records: "c" shares the invocation id and "a again" shares the
    // index. Three minus two plus one leaves two.
    Records::insertRecord(records, moved);
    EXPECT_EQ(messagesOf(records), (QStringList{"c at 0", "b"}));
}

TEST(CompletedToolRecords, UnavailableToolsAreAnsweredWithAFailureNamingThem)
{
    const auto named = Records::unavailableToolResult(call("deploy_app", "inv", QString("use-7")));
    EXPECT_EQ(named, (ToolExecutionResult{"deploy_app", false,
                                          "deploy_app is not available right now, so it did not run. Use only the tools "
                                          "you were given, and do not call deploy_app again unless it is offered.",
                                          QString("use-7"), std::nullopt, {}, {}}));

    // An empty name cannot be put into the usual sentence, so this case has a text of its own.
    const auto unnamed = Records::unavailableToolResult(call("", "inv"));
    EXPECT_EQ(unnamed.message, "That tool call had no tool name, so nothing ran. Call one of the tools you were given.");
    EXPECT_FALSE(unnamed.success);
    EXPECT_EQ(unnamed.toolUseId, std::nullopt);
}

TEST(CompletedToolRecords, WhichToolsAreOffered)
{
    const QSet<QString> advertised{"read_file", "app_tool"};
    // The nameless definition must not make an empty name match, which the last case in the table
    // checks.
    const std::vector<Json> runTools{wireformattesting::json(R"({"name":"run_tool"})"),
                                     wireformattesting::json(R"({"description":"no name"})")};
    // No allowed set means no limit on library tools, yet it does not admit unknown names:
    // other_app_tool is refused by the unlimited profile and accepted by the limited one, whose
    // set lists it.
    const auto profile = [&](std::optional<QSet<QString>> allowed) {
        return std::optional<AgentProfile>(AgentProfile("sub", "prompt", std::move(allowed),
                                                        AgentProfile::ModelPolicy::inherit(), 5,
                                                        AgentProfile::SystemPromptMode::own, runTools));
    };
    const auto noProfile = std::optional<AgentProfile>();
    const auto limited = profile(QSet<QString>{"git_log", "other_app_tool"});
    const auto unlimited = profile(std::nullopt);

    struct Case {
        QString name;
        std::optional<AgentProfile> profile;
        bool offered;
    };
    const std::vector<Case> cases = {
        {"app_tool", noProfile, true},          // advertised
        {"git_push", noProfile, true},          // agent-library tool, not advertised
        {"other_app_tool", noProfile, false},
        {"", noProfile, false},
        {"run_tool", limited, true},
        {"other_app_tool", limited, true},      // allowed
        {"git_push", limited, false},           // library tool, not allowed
        {"read_file", limited, true},           // advertised wins
        {"git_push", unlimited, true},
        {"run_tool", unlimited, true},
        {"other_app_tool", unlimited, false},
        {"", unlimited, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Records::isToolOffered(c.name, advertised, c.profile), c.offered)
            << c.name.toStdString() << (c.profile ? (c.profile->allowedToolNames() ? " limited" : " unlimited") : "");
    }
    // Here the empty name is itself advertised and still refused, although advertising overrides a
    // profile's allowed set.
    EXPECT_FALSE(Records::isToolOffered("", {""}, noProfile)) << "an empty name is never offered";
}
