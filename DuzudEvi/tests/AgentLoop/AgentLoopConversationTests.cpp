/*
 * Runs whole agent requests against a scripted model server and checks what went over the wire.
 * Each test queues the server's answers in the order the rounds will use them, starts the loop,
 * waits for completion and only then reads the recorded requests, the final response and the
 * checkpoints. The parameterized test holds a conversation of two rounds against literal bodies,
 * one set for each of three wire formats. The other two register a random key with SecretValues,
 * let the tools answer with it and search the sent bytes for it.
 */
#include "AgentLoop/AgentLoopTesting.h"
#include "Logging/SecretValues.h"

#include <QUuid>

#include <map>

using namespace agentlooptesting;

namespace {

// What every first user message of these requests says, in an empty project.
const QString requestText = QStringLiteral(
    "===== CURRENT REQUEST (THIS IS WHAT YOU NEED TO DO NOW) =====\nFix the title\n===== END OF CURRENT REQUEST "
    "=====\n\nDiscovery guidance:\n- If information is missing, call the minimum required read/list tools "
    "immediately. Do not spend a full round planning the implementation before obtaining missing information.\n\n"
    "Project Context:\nProject Files:\n");

// The second request is not stored whole: the test copies the first and swaps in
// secondConversation. Any other member that changed between the rounds therefore shows up as a
// mismatch.
struct ExpectedBodies {
    // The whole first request.
    const char* firstRound;
    // The conversation of the second request; the rest equals the first's.
    const char* secondConversation;
};

// "@REQUEST@" stands for the request text.
const std::map<AIProviderRequestFormat, ExpectedBodies> expectedBodies{
    {AIProviderRequestFormat::anthropicMessages,
     {R"({"max_tokens":4096,"messages":[{"content":[{"cache_control":{"type":"ephemeral"},"text":"@REQUEST@","type":"text"}],"role":"user"}],"model":"hosted-messages","output_config":{"effort":"high"},"stream":true,"system":[{"text":"You are a careful coding agent.","type":"text"}],"thinking":{"display":"summarized","type":"adaptive"},"tools":[{"description":"Reads a file.","input_schema":{"properties":{"file_path":{"type":"string"}},"required":["file_path"],"type":"object"},"name":"read_file"}]})",
      R"([{"content":[{"cache_control":{"type":"ephemeral"},"text":"@REQUEST@","type":"text"}],"role":"user"},
         {"content":[{"id":"call_1","input":{"file_path":"README.md"},"name":"read_file","type":"tool_use"}],"role":"assistant"},
         {"content":[{"cache_control":{"type":"ephemeral"},"content":"SUCCESS: ran read_file","tool_use_id":"call_1","type":"tool_result"}],"role":"user"}])"}},
    {AIProviderRequestFormat::openAIChatCompletions,
     {R"({"max_tokens":4096,"messages":[{"content":"You are a careful coding agent.","role":"system"},{"content":"@REQUEST@","role":"user"}],"model":"hosted-chat","reasoning_effort":"high","stream":true,"stream_options":{"include_usage":true},"tool_choice":"auto","tools":[{"function":{"description":"Reads a file.","name":"read_file","parameters":{"properties":{"file_path":{"type":"string"}},"required":["file_path"],"type":"object"}},"type":"function"}]})",
      R"([{"content":"You are a careful coding agent.","role":"system"},
         {"content":"@REQUEST@","role":"user"},
         {"content":"","role":"assistant","tool_calls":[{"function":{"arguments":"{\"file_path\":\"README.md\"}","name":"read_file"},"id":"call_1","type":"function"}]},
         {"content":"SUCCESS: ran read_file","role":"tool","tool_call_id":"call_1"}])"}},
    {AIProviderRequestFormat::openAIResponses,
     {R"({"include":["reasoning.encrypted_content"],"input":[{"content":[{"text":"@REQUEST@","type":"input_text"}],"role":"user","type":"message"}],"instructions":"You are a careful coding agent.","max_output_tokens":4096,"model":"gpt-test","parallel_tool_calls":true,"prompt_cache_key":"conversation-1","reasoning":{"effort":"medium","summary":"auto"},"store":false,"stream":true,"tool_choice":"auto","tools":[{"description":"Reads a file.","name":"read_file","parameters":{"properties":{"file_path":{"type":"string"}},"required":["file_path"],"type":"object"},"strict":false,"type":"function"}]})",
      R"([{"content":[{"text":"@REQUEST@","type":"input_text"}],"role":"user","type":"message"},
         {"arguments":"{\"file_path\":\"README.md\"}","call_id":"call_1","id":"fc_1","name":"read_file","type":"function_call"},
         {"call_id":"call_1","output":"SUCCESS: ran read_file","type":"function_call_output"}])"}},
};

// Fills the marker in while the body is still JSON text and parses afterwards. The request text
// must therefore be valid inside a JSON string: its line breaks are escaped here, but a quote or
// backslash added to it would need escaping as well.
Json withRequestText(const char* text)
{
    QByteArray bytes(text);
    bytes.replace("@REQUEST@", requestText.toUtf8().replace("\n", "\\n"));
    return JsonText::parse(bytes);
}

// Names the member that differs between the two rounds. In the chat completions format the system
// message sits inside this array, so its secondConversation repeats it, while the other two
// formats keep it in a member of its own.
std::string conversationKey(AIProviderRequestFormat format)
{
    return format == AIProviderRequestFormat::openAIResponses ? "input" : "messages";
}

class AgentLoopConversation : public AgentLoopTest, public ::testing::WithParamInterface<AIProviderRequestFormat> {};

} // namespace

TEST_P(AgentLoopConversation, TwoRoundsWithAToolCallSendExactlyTheseBodies)
{
    const AIProviderRequestFormat format = GetParam();
    // Both answers are queued before the loop starts. The arguments are given as JSON text; the
    // expected bodies show them going back as an object in the Messages format and as a string in
    // the other two.
    scriptToolCall(format, "call_1", "read_file", R"({"file_path":"README.md"})");
    scriptText(format, "The title is Demo.");
    makeLoop(format).processRequest(request());
    ASSERT_TRUE(waitForCompletion());

    const AgentFinalResponse response = finalResponse();
    EXPECT_EQ(response.message, "The title is Demo.");
    EXPECT_EQ(response.model, routeFor(format).model);
    EXPECT_EQ(response.runSignals.executedToolNames, QStringList{"read_file"});
    ASSERT_TRUE(response.usage.has_value());
    EXPECT_EQ(response.usage->inputTokens, 20);
    EXPECT_EQ(response.usage->outputTokens, 12);
    EXPECT_TRUE(response.providerContext.has_value());
    ASSERT_EQ(tools->script.executedBatches().size(), 1u);
    EXPECT_EQ(tools->script.executedBatches()[0][0].parameters, Json({{"file_path", "README.md"}}));
    EXPECT_EQ(completions, 1);

    const std::vector<Json> bodies = requestBodies();
    ASSERT_EQ(bodies.size(), 2u);
    const ExpectedBodies& expected = expectedBodies.at(format);
    const Json first = withRequestText(expected.firstRound);
    EXPECT_EQ(bodies[0], first) << bodies[0].dump();
    // Only the conversation member is replaced, so the model, the tools and all other settings
    // must be repeated unchanged in the second round.
    Json second = first;
    second[conversationKey(format)] = withRequestText(expected.secondConversation);
    EXPECT_EQ(bodies[1], second) << bodies[1].dump();
    for (const testsupport::HttpRequest& sent : server.requests()) {
        EXPECT_EQ(sent.path, FakeModelServer::route(format));
        // Comparing parsed bodies, as above, says nothing about spacing or key order. Writing the
        // parsed body out again and comparing the bytes does.
        EXPECT_EQ(sent.body, JsonText::compact(JsonText::parse(sent.body))) << "not compact with sorted keys";
    }

    // Checkpoints: the first user message, the tool batch before and after
    // its call, and the round after the results.
    std::vector<AgentLoopCheckpointStage> stages;
    for (const AgentLoopCheckpoint& checkpoint : checkpoints)
        stages.push_back(checkpoint.stage);
    using Stage = AgentLoopCheckpointStage;
    EXPECT_EQ(stages, (std::vector<Stage>{Stage::readyForNextRound, Stage::executingTools, Stage::executingTools,
                                          Stage::readyForNextRound}));
    // The stage comparison does not stop the test when it fails, so the size is asserted before
    // the fixed indexes are used. Index 2 is the second executingTools checkpoint, taken after the
    // one call finished; index 3 follows the tool results.
    ASSERT_EQ(checkpoints.size(), 4u);
    EXPECT_EQ(checkpoints[2].completedToolInvocations->size(), 1u);
    EXPECT_EQ(checkpoints[3].round, 1);
}

// A format added here also needs an entry in expectedBodies, because at() throws for a missing
// key.
INSTANTIATE_TEST_SUITE_P(WireFormats, AgentLoopConversation,
                         ::testing::Values(AIProviderRequestFormat::anthropicMessages,
                                           AIProviderRequestFormat::openAIChatCompletions,
                                           AIProviderRequestFormat::openAIResponses),
                         [](const auto& info) { return formatName(info.param); });

// A tool's answer that repeats a key the app holds (a server echoing the
// key it was sent) reaches neither the model nor the chat's checkpoints.
// A key printed in two pieces by two commands of one turn (cut -c1-28,
// then cut -c29-) reaches the model in neither piece.
TEST_F(AgentLoopTest, AHeldSecretSplitAcrossTwoToolAnswersOfATurnIsMaskedInBoth)
{
    // Nine characters of prefix and 36 of UUID make 45, so the cut at 28 leaves pieces of 28 and
    // 17 characters. The UUID makes the key a new one in each run.
    const QString key = QStringLiteral("sk-split-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    SecretValues::remember(key);
    tools->script.answer = [key](const AgentTool& call) {
        const QString piece = call.toolUseId == QStringLiteral("call_1") ? key.left(28) : key.mid(28);
        return ToolExecutionResult::text(call.name, true, piece + QStringLiteral("\n"));
    };
    // The calls come in two separate answers, so the first piece would already travel in the
    // second request, before the second call has run. It must be recognized as part of the key
    // without its other half.
    scriptToolCall(messagesFormat, "call_1", "read_file", R"({"file_path":"first.txt"})");
    scriptToolCall(messagesFormat, "call_2", "read_file", R"({"file_path":"second.txt"})");
    scriptText(messagesFormat, "Done.");
    makeLoop(messagesFormat).processRequest(request());
    ASSERT_TRUE(waitForCompletion());

    const std::vector<Json> bodies = requestBodies();
    ASSERT_EQ(bodies.size(), 3u);
    for (const testsupport::HttpRequest& sent : server.requests()) {
        // The pieces hold only letters, digits and hyphens, which JSON does not escape, so a
        // search of the raw body would find them.
        EXPECT_FALSE(sent.body.contains(key.left(28).toUtf8())) << "the model was sent the key's first piece";
        EXPECT_FALSE(sent.body.contains(key.mid(28).toUtf8())) << "the model was sent the key's rest";
    }
}

TEST_F(AgentLoopTest, AHeldSecretInAToolsAnswerIsMaskedBeforeTheModelOrACheckpointSeesIt)
{
    const QString key = QStringLiteral("sk-echoed-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    SecretValues::remember(key);
    tools->script.answer = [key](const AgentTool& call) {
        return ToolExecutionResult::text(call.name, false, QStringLiteral("HTTP 401: invalid key ") + key);
    };
    scriptToolCall(messagesFormat, "call_1", "read_file", R"({"file_path":"README.md"})");
    scriptText(messagesFormat, "Done.");
    makeLoop(messagesFormat).processRequest(request());
    ASSERT_TRUE(waitForCompletion());

    const std::vector<Json> bodies = requestBodies();
    ASSERT_EQ(bodies.size(), 2u);
    // The words in front of the key must arrive with the key replaced. Without this check the
    // searches below would also pass if the tool's answer had been dropped altogether.
    EXPECT_NE(bodies[1].dump().find("invalid key <redacted>"), std::string::npos) << bodies[1].dump();
    for (const testsupport::HttpRequest& sent : server.requests())
        EXPECT_FALSE(sent.body.contains(key.toUtf8()));
    // Checkpoints are searched in their serialized form, so the key is found in whichever
    // serialized member it might sit.
    for (const AgentLoopCheckpoint& checkpoint : checkpoints)
        EXPECT_FALSE(JsonText::compact(checkpoint.toJson()).contains(key.toUtf8()));
}
