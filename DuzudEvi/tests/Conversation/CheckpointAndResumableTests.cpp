/*
 * Fixes the saved JSON form of an interrupted chat: the agent loop's checkpoint, the tool calls
 * already finished, and the resumable request that holds the checkpoint with its history, progress
 * and pause details. Small builders make one valid value of each, and the tests write it, read it
 * back, then remove or spoil single keys and compare the path that the failure reports. Older
 * files must still load, so the tests separate keys that may be absent from those that must be
 * there. Updating, pausing and clearing a pause return new requests, which lets the tests chain
 * them and compare the stages.
 */
#include "Conversation/AgentLoopCheckpoint.h"
#include "Conversation/CompletedToolInvocation.h"
#include "Conversation/ResumableChatRequest.h"
#include "Conversation/RecordJsonTesting.h"


#include <gtest/gtest.h>

using namespace duzudevi;
using namespace recordtesting;

namespace {

QByteArray compactText(const Json& value)
{
    return JsonText::compact(value);
}

// A checkpoint as the loop makes it before a round.
AgentLoopCheckpoint roundCheckpoint()
{
    // Fields not set here, such as pauseTurnCount and the cache token counts, keep their defaults
    // and are still written, so they count towards the size checked below.
    AgentLoopCheckpoint checkpoint;
    checkpoint.stage = AgentLoopCheckpointStage::readyForNextRound;
    checkpoint.messagesData = R"([{"role":"user","content":"Hi"}])";
    checkpoint.round = 3;
    checkpoint.maxRounds = 2000;
    checkpoint.currentTurnMessageStartIndex = 1;
    checkpoint.lastRoundCreatedPaths = {"src/a.swift"};
    checkpoint.executedToolNames = {"create_file", "read_file"};
    checkpoint.changedFilePaths = {"src/a.swift"};
    checkpoint.accumulatedInputTokens = 1200;
    checkpoint.accumulatedOutputTokens = 80;
    checkpoint.pendingFormCards = {Card{"C", {QStringList{"Yes", "No"}, false}, "Go on?", std::nullopt, std::nullopt}};
    // An empty list, not an absent one: the two are written differently, as [] and as no key.
    checkpoint.completedToolInvocations = std::vector<CompletedToolInvocation>{};
    return checkpoint;
}

CompletedToolInvocation finishedCall()
{
    // Filled by position, so the order must follow the struct: invocation id, tool index, tool
    // name, tool use id, success, message, affected path, attachments, loaded tool names. The
    // bytes "PNG" appear in the JSON as base64 "UE5H".
    return {"inv-1", 0, "read_file", "toolu_1", true, "1 | hello", "a.txt",
            {ToolAttachment::image("PNG", "Screenshot")}, {"git_status"}};
}

// A request that has just started: the last six fields are empty. updating() can fill three of
// them (checkpoint, progress log, loop segments) and paused() the other three (reason, message,
// time).
ResumableChatRequest runningRequest()
{
    return {"R1",
            "Make it blue",
            "Make it blue",
            {"image_A.jpg"},
            {ConversationEntry::userPrompt("Earlier", Date::fromSecondsSinceReference(1))},
            Date::fromSecondsSinceReference(100),
            std::nullopt,
            std::nullopt,
            std::nullopt,
            std::nullopt,
            std::nullopt,
            std::nullopt};
}

} // namespace

// Checkpoints

TEST(AgentLoopCheckpoint, RoundTripsAsTheLoopWritesIt)
{
    const AgentLoopCheckpoint checkpoint = roundCheckpoint();
    const Json written = checkpoint.toJson();
    // Optional values that are not set leave their key out altogether; they are not written as
    // null.
    EXPECT_FALSE(written.contains("pendingToolsData"));
    EXPECT_FALSE(written.contains("pendingAssistantContentData"));
    EXPECT_FALSE(written.contains("latestProviderRequestID"));
    EXPECT_EQ(written["completedToolInvocations"], Json::array());
    EXPECT_EQ(written["version"], 2);
    EXPECT_EQ(written["stage"], "readyForNextRound");
    // The messages are raw bytes, so they are stored as base64 text and not as nested JSON.
    EXPECT_EQ(written["messagesData"], QByteArray(R"([{"role":"user","content":"Hi"}])").toBase64().toStdString());
    // Eighteen keys that are always required plus completedToolInvocations, which is present
    // because its list is set, though empty.
    EXPECT_EQ(written.size(), 19u);
    EXPECT_EQ(decodeJson<AgentLoopCheckpoint>(written), checkpoint);

    AgentLoopCheckpoint executing = checkpoint;
    executing.stage = AgentLoopCheckpointStage::executingTools;
    executing.pendingToolsData = QByteArray(R"([{"name":"read_file","parameters":{},"invocationID":"inv-1"}])");
    executing.pendingAssistantContentData = QByteArray("[]");
    executing.latestProviderRequestID = "req_9";
    executing.completedToolInvocations = std::vector{finishedCall()};
    // The 19 keys from before plus the three set here: pending tools, pending assistant content
    // and provider request id.
    EXPECT_EQ(executing.toJson().size(), 22u);
    EXPECT_EQ(decodeJson<AgentLoopCheckpoint>(executing.toJson()), executing);
}

TEST(AgentLoopCheckpoint, OlderAndUnreadableForms)
{
    const Json written = roundCheckpoint().toJson();
    // A checkpoint saved without this key reads as having no list, and is written back without
    // one, so it stays distinct from a checkpoint whose list is empty.
    const Json older = without(written, "completedToolInvocations");
    const auto read = decodeJson<AgentLoopCheckpoint>(older);
    EXPECT_FALSE(read.completedToolInvocations);
    EXPECT_FALSE(read.toJson().contains("completedToolInvocations"));
    // For an optional key, null means the same as absent. For the required keys below, null fails
    // just as a missing key does.
    EXPECT_EQ(decodeJson<AgentLoopCheckpoint>(with(written, "pendingToolsData", nullptr)).pendingToolsData, std::nullopt);

    // These are the required keys. Adding a required field to the checkpoint makes files saved
    // without it unreadable, so a new field that older files lack has to be optional.
    for (const char* key : {"version", "stage", "messagesData", "round", "maxRounds", "currentTurnMessageStartIndex",
                            "lastRoundOnlyCreates", "lastRoundCreatedPaths", "didIntegrationProbe", "pauseTurnCount",
                            "executedToolNames", "changedFilePaths", "truncatedResponseText", "accumulatedInputTokens",
                            "accumulatedOutputTokens", "accumulatedCacheReadInputTokens",
                            "accumulatedCacheCreationInputTokens", "pendingFormCards"}) {
        EXPECT_EQ(failurePath<AgentLoopCheckpoint>(without(written, key)), QString::fromUtf8(key));
        EXPECT_EQ(failurePath<AgentLoopCheckpoint>(with(written, key, nullptr)), QString::fromUtf8(key));
    }
    EXPECT_EQ(failurePath<AgentLoopCheckpoint>(with(written, "stage", "executing")), QStringLiteral("stage"));
    // Values are not coerced: 2.5 is not cut to 2, and the number 1 is not taken as true in the
    // next check.
    EXPECT_EQ(failurePath<AgentLoopCheckpoint>(with(written, "round", 2.5)), QStringLiteral("round"));
    EXPECT_EQ(failurePath<AgentLoopCheckpoint>(with(written, "didIntegrationProbe", 1)), QStringLiteral("didIntegrationProbe"));
    EXPECT_EQ(failurePath<AgentLoopCheckpoint>(with(written, "messagesData", "%%%")), QStringLiteral("messagesData"));
    // The path names the element and then the field inside it, so the empty object at index 0 is
    // reported by its missing id and not just as a bad list.
    EXPECT_EQ(failurePath<AgentLoopCheckpoint>(with(written, "pendingFormCards", Json::array({Json::object()}))),
              QStringLiteral("pendingFormCards[0].id"));
    // Only the invocation id is given, so several fields are missing; the one reported is
    // toolIndex, which shows that reading stops at a first failure.
    EXPECT_EQ(failurePath<AgentLoopCheckpoint>(
                  with(written, "completedToolInvocations", Json::array({{{"invocationID", "i"}}}))),
              QStringLiteral("completedToolInvocations[0].toolIndex"));
}

// Completed tool invocations

TEST(CompletedToolInvocation, RoundTripsAndStandsForItsResult)
{
    const CompletedToolInvocation call = finishedCall();
    // Compares the exact text, so key order matters as well: the keys come out in alphabetical
    // order, also inside the attachment.
    EXPECT_EQ(compactText(call.toJson()),
              QByteArray(R"({"affectedFilePath":"a.txt","attachments":[{"caption":"Screenshot","data":"UE5H","kind":"image"}],)"
                         R"("invocationID":"inv-1","loadedToolNames":["git_status"],"message":"1 | hello","success":true,)"
                         R"("toolIndex":0,"toolName":"read_file","toolUseId":"toolu_1"})"));
    EXPECT_EQ(decodeJson<CompletedToolInvocation>(call.toJson()), call);

    // The result carries the tool's name, outcome, message, use id, path, attachments and loaded
    // names. The invocation id and tool index stay behind, as they only place the call within its
    // round.
    const ToolExecutionResult result = call.executionResult();
    EXPECT_EQ(result, (ToolExecutionResult{"read_file", true, "1 | hello", "toolu_1", "a.txt", call.attachments,
                                           {"git_status"}}));
}

TEST(CompletedToolInvocation, ReadsTheOlderImageKey)
{
    // The single image of the older form becomes an attachment without a caption. Writing it again
    // gives the attachments key only, so a file moves to the newer form once it is saved.
    const auto older = decodeText<CompletedToolInvocation>(
        R"({"invocationID":"i","toolIndex":1,"toolName":"read_file","success":true,"message":"m","image":"UE5H"})");
    EXPECT_EQ(older.attachments, std::vector{ToolAttachment::image("PNG")});
    EXPECT_EQ(older.image(), QByteArray("PNG"));
    EXPECT_EQ(compactText(older.toJson()),
              QByteArray(R"({"attachments":[{"data":"UE5H","kind":"image"}],"invocationID":"i","message":"m",)"
                         R"("success":true,"toolIndex":1,"toolName":"read_file"})"));

    // When both keys are present the attachments win and the older image is ignored. image() then
    // gives the first attachment: "QQ==" decodes to "A", not the "B" of the second or the "PNG" of
    // the old key.
    const auto both = decodeText<CompletedToolInvocation>(
        R"({"invocationID":"i","toolIndex":1,"toolName":"t","success":true,"message":"m","image":"UE5H",)"
        R"("attachments":[{"kind":"image","data":"QQ=="},{"kind":"image","data":"Qg=="}]})");
    EXPECT_EQ(both.attachments.size(), 2u);
    EXPECT_EQ(both.image(), QByteArray("A"));

    const auto neither = decodeText<CompletedToolInvocation>(
        R"({"invocationID":"i","toolIndex":1,"toolName":"t","success":false,"message":"m","loadedToolNames":[]})");
    EXPECT_TRUE(neither.attachments.empty());
    EXPECT_EQ(neither.image(), std::nullopt);
    const Json written = neither.toJson();
    // An empty attachments list is still written, while an empty loadedToolNames is left out. The
    // latter reads back as empty too, so the round trip below still compares equal.
    EXPECT_EQ(written["attachments"], Json::array());
    EXPECT_FALSE(written.contains("loadedToolNames"));
    EXPECT_EQ(decodeJson<CompletedToolInvocation>(written), neither);

    const auto made = CompletedToolInvocation::withImage("i", 0, "t", std::nullopt, true, "m", std::nullopt, QByteArray("X"));
    EXPECT_EQ(made.attachments, std::vector{ToolAttachment::image("X")});
    EXPECT_TRUE(made.loadedToolNames.isEmpty());

    // A broken older image fails the read, with the path of the key it came from, and is not
    // dropped as if no image had been there.
    EXPECT_EQ(failurePath<CompletedToolInvocation>(
                  R"({"invocationID":"i","toolIndex":1,"toolName":"t","success":true,"message":"m","image":"**"})"),
              QStringLiteral("image"));
    // An attachment kind that is not known is an error, unlike an unknown history entry, which a
    // request keeps.
    EXPECT_EQ(failurePath<CompletedToolInvocation>(R"({"invocationID":"i","toolIndex":1,"toolName":"t","success":true,)"
                                                   R"("message":"m","attachments":[{"kind":"audio","data":""}]})"),
              QStringLiteral("attachments[0].kind"));
    EXPECT_EQ(failurePath<CompletedToolInvocation>(R"({"invocationID":"i","toolIndex":"1","toolName":"t","success":true,"message":"m"})"),
              QStringLiteral("toolIndex"));
}

// Resumable requests

TEST(ResumableChatRequest, RoundTripsEveryField)
{
    // Each call returns a new request, so the chain sets the progress and then the pause on top of
    // it, and all optional fields end up filled.
    ResumableChatRequest request = runningRequest()
                                       .updating(roundCheckpoint(),
                                                 std::vector<ResumableChatProgressLine>{
                                                     {"Reading files", ResumableChatProgressLineKind::toolStarted}},
                                                 std::vector<AgentLoopSegment>{{Date::fromSecondsSinceReference(100),
                                                                                Date::fromSecondsSinceReference(160)}})
                                       .paused(ResumableChatPauseReason::networkRetriesExceeded,
                                               "Paused. Reopen the app to resume.", Date::fromSecondsSinceReference(170));
    const Json written = request.toJson();
    // Six fields from the builder, three from updating() and three from paused().
    EXPECT_EQ(written.size(), 12u);
    EXPECT_EQ(written["pauseReason"], "networkRetriesExceeded");
    EXPECT_EQ(written["progressLog"], Json::parse(R"([{"kind":"toolStarted","text":"Reading files"}])"));
    // Reads the JSON and writes it again, so a field lost on either side would show up as a
    // difference in the text form.
    EXPECT_EQ(decodeJson<ResumableChatRequest>(written).toJson(), written);
}

TEST(ResumableChatRequest, OlderFilesAndEmptyLists)
{
    // The smallest request that can be read: just the five required keys.
    const Json minimal = Json::parse(R"({"id":"R","serverUserPrompt":"s","attachmentFilenames":[],)"
                                     R"("conversationHistory":[],"createdAt":5})");
    const ResumableChatRequest older = decodeJson<ResumableChatRequest>(minimal);
    EXPECT_FALSE(older.progressLog);
    EXPECT_FALSE(older.loopSegments);
    // Reading fills in nothing, so the missing lists stay missing. The whole number 5 comes back
    // as 5.0 because times are written as fractional seconds.
    EXPECT_EQ(compactText(older.toJson()),
              QByteArray(R"({"attachmentFilenames":[],"conversationHistory":[],"createdAt":5.0,"id":"R","serverUserPrompt":"s"})"));

    const ResumableChatRequest paused =
        older.paused(ResumableChatPauseReason::manuallyPaused, std::nullopt, Date::fromSecondsSinceReference(9));
    // Pausing turns a missing progress log into an empty one, which is why it can be dereferenced
    // here. Missing loop segments stay missing.
    EXPECT_EQ(paused.progressLog->size(), 0u);
    EXPECT_FALSE(paused.loopSegments);
    EXPECT_TRUE(paused.isPaused());
    const Json pausedJson = paused.toJson();
    EXPECT_EQ(pausedJson["progressLog"], Json::array());
    // A pause without a message is valid; the key is simply left out.
    EXPECT_FALSE(pausedJson.contains("pauseMessage"));
    EXPECT_FALSE(pausedJson.contains("loopSegments"));

    // Clearing removes the reason and the time together, so nothing of the pause remains in the
    // saved form.
    const ResumableChatRequest resumed = paused.clearingPause();
    EXPECT_FALSE(resumed.isPaused());
    EXPECT_FALSE(resumed.pauseReason);
    EXPECT_FALSE(resumed.toJson().contains("pausedAt"));

    // Even an update that gives nothing is not quite a no-op: it adds the empty progress log to an
    // older request. clearingPause() on a request that was never paused does the same.
    const ResumableChatRequest unchanged = older.updating(std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(unchanged.toJson(), with(older.toJson(), "progressLog", Json::array()));
    EXPECT_EQ(older.clearingPause().toJson(), unchanged.toJson());
}

TEST(ResumableChatRequest, UpdatingKeepsWhatIsNotGiven)
{
    // The segment has a start but no end, so it is still open. The checks below show that neither
    // a later update nor a pause closes or drops it.
    const ResumableChatRequest first =
        runningRequest().updating(roundCheckpoint(), std::nullopt,
                                  std::vector<AgentLoopSegment>{{Date::fromSecondsSinceReference(1), std::nullopt}});
    AgentLoopCheckpoint later = roundCheckpoint();
    later.round = 4;
    // Only the checkpoint is given, so it replaces the old one, with round 3 becoming 4, while the
    // absent segments argument means keep and not clear.
    const ResumableChatRequest second = first.updating(later, std::nullopt, std::nullopt);
    EXPECT_EQ(second.checkpoint->round, 4);
    EXPECT_EQ(second.loopSegments, first.loopSegments);

    const ResumableChatRequest paused =
        second.paused(ResumableChatPauseReason::failed, "Failed.", Date::fromSecondsSinceReference(2));
    EXPECT_EQ(paused.checkpoint, second.checkpoint);
    EXPECT_EQ(paused.loopSegments, second.loopSegments);
}

TEST(ResumableChatRequest, KeepsUnknownHistoryEntriesAndFailsOnEverythingElse)
{
    const Json written = runningRequest().toJson();
    Json withUnknownEntry = written;
    // A history entry of a type the reader does not know. It is kept with its own fields, such as
    // options, so that saving the request again does not lose it.
    const Json poll = {{"type", "poll"}, {"timestamp", 2}, {"options", {"a", "b"}}};
    withUnknownEntry["conversationHistory"].push_back(poll);
    withUnknownEntry["conversationHistory"].push_back({{"type", "compaction"}, {"content", "S"}, {"timestamp", 3}});
    const ResumableChatRequest read = decodeJson<ResumableChatRequest>(withUnknownEntry);
    // Three entries are the prompt from the builder, the poll and the compaction. The test stops
    // here on any other count, because the next check reads index 2.
    ASSERT_EQ(read.conversationHistory.size(), 3u);
    EXPECT_TRUE(read.conversationHistory[2].isCompaction());
    EXPECT_EQ(read.toJson()["conversationHistory"], withUnknownEntry["conversationHistory"]) << "written back as read";

    // A reason on its own can be read; it does not need a message or a time beside it.
    EXPECT_EQ(decodeJson<ResumableChatRequest>(with(written, "pauseReason", "failed")).pauseReason,
              ResumableChatPauseReason::failed);
    EXPECT_EQ(failurePath<ResumableChatRequest>(with(written, "pauseReason", "paused")), QStringLiteral("pauseReason"));
    // These are the keys an older file must have; the rest of the request may be absent.
    for (const char* key : {"id", "serverUserPrompt", "attachmentFilenames", "conversationHistory", "createdAt"})
        EXPECT_EQ(failurePath<ResumableChatRequest>(without(written, key)), QString::fromUtf8(key));
    // A missing kind and an unknown kind are reported at the same path, so the path tells where
    // the problem is but not which of the two it was.
    EXPECT_EQ(failurePath<ResumableChatRequest>(with(written, "progressLog", Json::parse(R"([{"text":"t"}])"))),
              QStringLiteral("progressLog[0].kind"));
    EXPECT_EQ(failurePath<ResumableChatRequest>(with(written, "progressLog", Json::parse(R"([{"text":"t","kind":"idle"}])"))),
              QStringLiteral("progressLog[0].kind"));
    // A segment may lack its end but not its start.
    EXPECT_EQ(failurePath<ResumableChatRequest>(with(written, "loopSegments", Json::parse(R"([{"end":1}])"))),
              QStringLiteral("loopSegments[0].start"));
    // A fault inside the checkpoint fails the whole request, and the nested key is joined to the
    // outer one with a dot.
    EXPECT_EQ(failurePath<ResumableChatRequest>(with(written, "checkpoint", without(roundCheckpoint().toJson(), "pauseTurnCount"))),
              QStringLiteral("checkpoint.pauseTurnCount"));
    // Leniency covers unknown types only: an entry of a known type that lacks its content fails
    // the read.
    EXPECT_EQ(failurePath<ResumableChatRequest>(with(written, "conversationHistory", Json::parse(R"([{"type":"userPrompt"}])"))),
              QStringLiteral("conversationHistory[0].content"));
}

TEST(ResumableChatPauseReason, StringsOfTheSixCases)
{
    // The strings are spelled out here because they are what saved requests contain; renaming one
    // would make files that hold the old text fail to load.
    const std::pair<ResumableChatPauseReason, const char*> cases[] = {
        {ResumableChatPauseReason::backgroundTaskExpired, "backgroundTaskExpired"},
        {ResumableChatPauseReason::backgroundTaskUnavailable, "backgroundTaskUnavailable"},
        {ResumableChatPauseReason::manuallyPaused, "manuallyPaused"},
        {ResumableChatPauseReason::networkRetriesExceeded, "networkRetriesExceeded"},
        {ResumableChatPauseReason::requestCancelled, "requestCancelled"},
        {ResumableChatPauseReason::failed, "failed"},
    };
    for (const auto& [reason, text] : cases) {
        EXPECT_EQ(enumToString(reason), QString::fromUtf8(text));
        EXPECT_EQ(enumFromString<ResumableChatPauseReason>(text), reason);
    }
    // Matching is case-sensitive, so only "failed" in lower case is the stored form.
    EXPECT_EQ(enumFromString<ResumableChatPauseReason>("Failed"), std::nullopt);
}
