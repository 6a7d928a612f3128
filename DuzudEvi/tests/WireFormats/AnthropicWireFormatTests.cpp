/*
 * Checks the Anthropic Messages format in both directions. AnthropicMessagesRequest turns
 * RoundRequestInputs into a ProviderRequest, and AnthropicMessagesResponseParser turns response
 * bytes into an AgentRoundResponse or a VidivError. The parser also adds token counts to the
 * RoundParsingState passed to it, so totals carry over from one call to the next. Tests that check
 * logging create a capturing logger before the call and read its events afterwards. One test sends
 * a built request to a loopback server, and the last goes through ProviderResponseParser, which
 * picks a parser by format.
 */
#include "WireFormats/WireFormatTesting.h"

#include "WireFormats/AnthropicMessagesRequest.h"
#include "WireFormats/AnthropicMessagesResponseParser.h"
#include "WireFormats/ProviderResponseParser.h"
#include "CapturingLogger.h"
#include "LoopbackHttpServer.h"
#include "RunTask.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QCoroNetworkReply>
#include <gtest/gtest.h>

using namespace duzudevi;
using namespace wireformattesting;

namespace {

// The signature and the opaque data have to go back to the API unchanged, which is why the request
// test compares the conversation as a whole.
const char* const assistantTurn = R"({"role":"assistant","content":[
    {"type":"thinking","thinking":"Read it first.","signature":"sig-1"},
    {"type":"redacted_thinking","data":"opaque"},
    {"type":"text","text":"Reading."},
    {"type":"tool_use","id":"toolu_1","name":"read_file","input":{"file_path":"README.md"}}]})";

// The tool_use_id repeats the id of the tool_use block above, which is how the API pairs a result
// with its call. The block has no cache mark, so the tests can see one being added.
const char* const toolResultTurn =
    R"({"role":"user","content":[{"type":"tool_result","tool_use_id":"toolu_1","content":"# Title"}]})";

// This definition brings its own cache mark, which the request passes on as it is.
const char* const readFileTool =
    R"({"name":"read_file","description":"Reads a file.","input_schema":{"type":"object","properties":{}},
        "cache_control":{"type":"ephemeral"}})";

RoundRequestInputs conversationInputs(AIProvider provider)
{
    return conversationRound(provider, conversationOf({userTurnWithAttachments, assistantTurn, toolResultTurn}),
                             {json(readFileTool)});
}

} // namespace

TEST(AnthropicWireFormat, HostedRequestCarriesTheConversationThinkingAndOneToolResultMark)
{
    RoundRequestInputs round = conversationInputs(AIProvider::freeModels);
    // Three rules are tried at once: X-API-KEY replaces the format's own x-api-key despite its
    // case, X-Session-Affinity loses to the session id, and X-Custom is simply added.
    round.extraHeaders = {{"X-API-KEY", "gateway-key"}, {"X-Session-Affinity", "from-extra"}, {"X-Custom", "1"}};

    const ProviderRequest request = AnthropicMessagesRequest::request(round);

    EXPECT_EQ(request.url.toString(), "https://models.test/v1/messages");
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.timeout, std::chrono::seconds(60));
    EXPECT_EQ(headerValue(request, "content-type"), "application/json");
    EXPECT_EQ(headerValue(request, "Accept"), "text/event-stream");
    EXPECT_EQ(headerValue(request, "Cache-Control"), "no-cache");
    EXPECT_EQ(headerValue(request, "anthropic-version"), "2023-06-01");
    EXPECT_EQ(headerValue(request, "x-api-key"), "gateway-key") << "extra headers replace the format's own";
    EXPECT_EQ(headerValue(request, "X-Custom"), "1");
    EXPECT_EQ(headerValue(request, "X-Session-Affinity"), "conversation-1") << "the session id is set last";
    // Seven is the number of names checked above, so the replaced headers did not leave a second
    // copy under another spelling.
    EXPECT_EQ(request.headers.size(), 7u);

    // The system text keeps its outer spaces and line break; trimming it would fail the
    // comparison.
    Json expected = json(R"({
        "model":"model-1","max_tokens":128000,"stream":true,
        "system":[{"type":"text","text":"  Be brief.\n"}],
        "tools":[{"name":"read_file","description":"Reads a file.","input_schema":{"type":"object","properties":{}},
                  "cache_control":{"type":"ephemeral"}}],
        "thinking":{"type":"adaptive","display":"summarized"},
        "output_config":{"effort":"high"}
    })");
    // The conversation goes out as it is, with a cache mark on its last tool result.
    expected["messages"] = round.messages;
    // The mark goes on the copy in expected, so round.messages stays as it was passed in.
    expected["messages"].back()["content"].back()["cache_control"] = json(R"({"type":"ephemeral"})");
    expectBody(request, expected);
}

TEST(AnthropicWireFormat, OpenAIRequestHasNoThinkingNoEffortAndNoSessionHeader)
{
    const ProviderRequest request = AnthropicMessagesRequest::request(conversationInputs(AIProvider::openAI));
    // headerValue gives this text for a header the request does not have.
    EXPECT_EQ(headerValue(request, "X-Session-Affinity"), "<absent>");
    EXPECT_EQ(headerValue(request, "x-api-key"), "key-1");
    const Json body = JsonText::parse(*request.body);
    EXPECT_FALSE(body.contains("thinking"));
    EXPECT_FALSE(body.contains("output_config"));
    // The request has tools, but they alone bring no tool_choice; it is added for a compaction
    // run.
    EXPECT_FALSE(body.contains("tool_choice"));
}

TEST(AnthropicWireFormat, ExactlyTheLastToolResultCarriesTheMark)
{
    // A conversation without a tool result comes back equal, including the mark on its text block:
    // marks on other kinds of block are left alone.
    const auto plain = messages(R"([{"role":"user","content":"hi"},
                                    {"role":"user","content":[{"type":"text","text":"t","cache_control":{"type":"ephemeral"}}]}])");
    EXPECT_EQ(AnthropicMessagesRequest::messagesWithCacheMark(plain), plain) << "nothing to mark";

    // The last tool result is c, though a text block and another turn follow it, so the search has
    // to go past both and past a message whose content is plain text. The old mark on a is removed
    // and the one on the text block kept, which leaves a single marked tool result.
    const auto twoTurns = messages(R"([
        {"role":"user","content":[{"type":"tool_result","tool_use_id":"a","cache_control":{"type":"ephemeral"}},
                                  {"type":"text","text":"kept","cache_control":{"type":"ephemeral"}}]},
        {"role":"assistant","content":[{"type":"text","text":"ok"}]},
        {"role":"user","content":[{"type":"tool_result","tool_use_id":"b"},{"type":"tool_result","tool_use_id":"c"},
                                  {"type":"text","text":"after"}]},
        {"role":"assistant","content":"no blocks"}
    ])");
    EXPECT_EQ(Json(AnthropicMessagesRequest::messagesWithCacheMark(twoTurns)), json(R"([
        {"role":"user","content":[{"type":"tool_result","tool_use_id":"a"},
                                  {"type":"text","text":"kept","cache_control":{"type":"ephemeral"}}]},
        {"role":"assistant","content":[{"type":"text","text":"ok"}]},
        {"role":"user","content":[{"type":"tool_result","tool_use_id":"b"},
                                  {"type":"tool_result","tool_use_id":"c","cache_control":{"type":"ephemeral"}},
                                  {"type":"text","text":"after"}]},
        {"role":"assistant","content":"no blocks"}
    ])"));

    // The ttl shows that an existing mark is kept whole and not replaced by the plain one.
    const auto ownMark = messages(R"([{"role":"user","content":[{"type":"tool_result","tool_use_id":"a",
                                                                 "cache_control":{"type":"ephemeral","ttl":"1h"}}]}])");
    EXPECT_EQ(AnthropicMessagesRequest::messagesWithCacheMark(ownMark), ownMark) << "the target keeps its own mark";
}

TEST(AnthropicWireFormat, ToolListAndToolChoice)
{
    RoundRequestInputs round = inputs(AIProvider::freeModels);
    round.messages = messages(R"([{"role":"user","content":"hi"}])");
    round.isCompactionRun = true;
    Json body = AnthropicMessagesRequest::body(round);
    EXPECT_FALSE(body.contains("tools"));
    EXPECT_FALSE(body.contains("tool_choice")) << "no tool choice without tools, even when compacting";

    round.tools = {json(readFileTool)};
    body = AnthropicMessagesRequest::body(round);
    // A compaction run still lists its tools but forbids their use.
    EXPECT_EQ(body["tool_choice"], json(R"({"type":"none"})"));

    // On demand: the groups' tools and the tools earlier searches referenced.
    round.isCompactionRun = false;
    round.toolLoading = ToolLoading::onDemand;
    round.deferredTools = {DeferredToolGroup{"Tracker", "Issues", {json(R"({"name":"tracker_find","description":"d",
        "input_schema":{"type":"object"},"cache_control":{"type":"ephemeral"}})")}}};
    // An earlier search result still refers to gone_tool, which no list holds now. The stub made
    // for it keeps that reference pointing at a listed tool.
    round.messages = messages(R"([{"role":"user","content":[{"type":"tool_result","tool_use_id":"s",
        "content":[{"type":"tool_reference","tool_name":"gone_tool"}]}]}])");
    EXPECT_EQ(Json(AnthropicMessagesRequest::tools(round)), json(R"([
        {"name":"read_file","description":"Reads a file.","input_schema":{"type":"object","properties":{}},
         "cache_control":{"type":"ephemeral"}},
        {"name":"tracker_find","description":"d","input_schema":{"type":"object"},"defer_loading":true},
        {"name":"gone_tool","description":"No longer available.","input_schema":{"type":"object","properties":{}},
         "defer_loading":true}])"));
}

TEST(AnthropicWireFormat, BaseURLsThatCannotCarryTheKeyEndTheRequestWithAnError)
{
    testsupport::ScopedCapturingLogger logger;
    // The bases fail for different reasons: no usable address, no host, a scheme other than HTTP,
    // or plain http to a remote host, which would send the key unencrypted.
    for (const char* base : {"not a url", "", "http://models.test/v1", "ftp://models.test", "https://"}) {
        RoundRequestInputs round = inputs(AIProvider::freeModels, base);
        try {
            AnthropicMessagesRequest::request(round);
            ADD_FAILURE() << "built a request for " << base;
        } catch (const VidivError& error) {
            EXPECT_EQ(error.kind(), VidivError::Kind::configurationError) << base;
        }
    }
    // One event for each of the five refused bases.
    EXPECT_EQ(logger->eventsWithAction("build_provider_request").size(), 5);
    // Plain http is accepted for the loopback host, whether written as an IPv4 address, a name or
    // a bracketed IPv6 address.
    for (const char* base : {"http://127.0.0.1:8080/v1", "http://localhost:1/v1", "http://[::1]:9/v1"})
        EXPECT_NO_THROW(AnthropicMessagesRequest::request(inputs(AIProvider::freeModels, base))) << base;
}

TEST(AnthropicWireFormat, TheBuiltRequestReachesAServerAsBuilt)
{
    testsupport::LoopbackHttpServer server;
    server.route("POST", "/v1/messages", [](const testsupport::HttpRequest&, auto responder) {
        responder->respondJson(200, R"({"content":[]})");
    });
    RoundRequestInputs round = conversationInputs(AIProvider::premiumModels);
    // The server's address is known once it exists, so the base is set here, before the request is
    // built from it.
    round.baseURL = server.url(QStringLiteral("/v1")).toString();
    const ProviderRequest request = AnthropicMessagesRequest::request(round);

    QNetworkAccessManager manager;
    // Keeps a configured proxy from taking the loopback request.
    manager.setProxy(QNetworkProxy::NoProxy);
    // The lambda is a temporary, and the coroutine reaches its captures through it, so the task
    // has to finish within this expression; runTask returns the finished result.
    const QByteArray answer = testsupport::runTask([&]() -> QCoro::Task<QByteArray> {
        // The caller owns the reply that post returns, so the pointer deletes it when the
        // coroutine ends, after the answer has been read.
        std::unique_ptr<QNetworkReply> reply(manager.post(request.networkRequest(), *request.body));
        co_await reply.get();
        co_return reply->readAll();
    }());

    EXPECT_EQ(answer, R"({"content":[]})");
    ASSERT_EQ(server.requests().size(), 1);
    const testsupport::HttpRequest received = server.requests().front();
    EXPECT_EQ(received.body, *request.body);
    // Header names ignore case, so the lookup uses lower case whatever spelling the request was
    // built with.
    for (const auto& [name, value] : request.headers)
        EXPECT_EQ(received.header(name.toLower()), value) << name.toStdString();
}

TEST(AnthropicWireFormat, ParsesTextToolsUsageAndKeepsTheRawContent)
{
    testsupport::ScopedCapturingLogger logger;
    RoundParsingState state = parsingState(AIProvider::freeModels, 3);
    state.pauseTurnCount = 1;
    // Stands for tokens counted in earlier rounds, to tell the running totals from this round's
    // context size.
    state.totals.inputTokens = 10;
    // The two text blocks are joined without a separator. Of the tool_use blocks, the one without
    // an id is dropped, since a result could not be matched to it, while the one without a name or
    // input is kept with an empty name and an empty object.
    const QByteArray body = R"({"id":"msg_1","stop_reason":"tool_use","content":[
        {"type":"thinking","thinking":"hm","signature":"s"},
        {"type":"text","text":"Hel"},{"type":"text","text":"lo"},
        {"type":"tool_use","id":"toolu_1","name":"read_file","input":{"file_path":"a"}},
        {"type":"tool_use","name":"lost"},
        {"type":"tool_use","id":"toolu_2"}],
        "usage":{"input_tokens":100,"output_tokens":20,"cache_read_input_tokens":300,"cache_creation_input_tokens":4}})";

    const AgentRoundResponse response = success(AnthropicMessagesResponseParser::parse(body, state));

    EXPECT_EQ(response.message, "Hello");
    EXPECT_EQ(response.stopReason, AgentRoundStopReason::toolUse);
    ASSERT_EQ(response.localTools.size(), 2u);
    EXPECT_EQ(response.localTools[0].name, "read_file");
    EXPECT_EQ(response.localTools[0].parameters, json(R"({"file_path":"a"})"));
    EXPECT_EQ(response.localTools[0].toolUseId, "toolu_1");
    EXPECT_EQ(response.localTools[1].name, "");
    EXPECT_EQ(response.localTools[1].parameters, Json::object());
    EXPECT_NE(response.localTools[0].invocationID, response.localTools[1].invocationID);
    EXPECT_EQ(response.rawAssistantContent, JsonText::parse(body)["content"]) << "every block, the dropped one too";
    // Input is the running total, 10 + 100 = 110. The last number is this round's context alone,
    // 100 + 20 + 300 + 4 = 424, without the earlier 10.
    EXPECT_EQ(response.usage, (TokenUsage{110, 20, 300, 4, 424}));
    EXPECT_EQ(state.totals.lastRoundContextTokens, 424);

    const auto dropped = logger->eventsWithAction("parse_tool_use_block");
    // The block with an id but no name is not logged as dropped.
    ASSERT_EQ(dropped.size(), 1);
    EXPECT_EQ(dropped[0].message, "Dropping tool_use block with no id");
    EXPECT_EQ(dropped[0].field("tool_name"), "lost");
    const auto breadcrumbs = logger->breadcrumbs();
    ASSERT_EQ(breadcrumbs.size(), 1);
    EXPECT_EQ(breadcrumbs[0].message, "Provider API response parsed");
    EXPECT_EQ(breadcrumbs[0].category, "provider_api");
    // Five is the length of the joined text, and the two tools below are those left after the
    // drop.
    EXPECT_EQ(breadcrumbs[0].fields->value("message_length").toLongLong(), 5);
    EXPECT_EQ(breadcrumbs[0].fields->value("tools_count").toLongLong(), 2);
    EXPECT_EQ(breadcrumbs[0].fields->value("stop_reason").toString(), "tool_use");
    EXPECT_EQ(breadcrumbs[0].fields->value("pause_turn_count").toLongLong(), 1);
}

TEST(AnthropicWireFormat, StopReasons)
{
    // The values are JSON texts, hence the inner quotes; the last two are a null and a number.
    // Matching is exact, so END_TURN in capitals is unknown.
    const std::vector<std::pair<const char*, AgentRoundStopReason>> cases{
        {R"("end_turn")", AgentRoundStopReason::endTurn},     {R"("tool_use")", AgentRoundStopReason::toolUse},
        {R"("pause_turn")", AgentRoundStopReason::pauseTurn}, {R"("max_tokens")", AgentRoundStopReason::maxTokens},
        {R"("stop_sequence")", AgentRoundStopReason::stopSequence},
        {R"("refusal")", AgentRoundStopReason::refusal},      {R"("unknown")", AgentRoundStopReason::unknown},
        {R"("END_TURN")", AgentRoundStopReason::unknown},     {"null", AgentRoundStopReason::unknown},
        {"7", AgentRoundStopReason::unknown}};
    for (const auto& [value, reason] : cases) {
        const Json stop = json(value);
        EXPECT_EQ(AnthropicMessagesResponseParser::stopReason(&stop), reason) << value;
    }
    // A null pointer stands for a response without the field and gives unknown instead of failing.
    EXPECT_EQ(AnthropicMessagesResponseParser::stopReason(nullptr), AgentRoundStopReason::unknown);

    RoundParsingState state = parsingState(AIProvider::openAI);
    const auto paused = success(AnthropicMessagesResponseParser::parse(R"({"stop_reason":"pause_turn","content":[]})", state));
    EXPECT_EQ(paused.stopReason, AgentRoundStopReason::pauseTurn);
}

TEST(AnthropicWireFormat, UsageCountsOnlyWithBothCounts)
{
    RoundParsingState state = parsingState(AIProvider::openAI);
    // Stands for the context size left by an earlier round.
    state.totals.lastRoundContextTokens = 77;
    // Without output_tokens the whole usage is passed over: the 5 input tokens are not added and
    // the context size stays 77.
    auto response = success(AnthropicMessagesResponseParser::parse(
        R"({"content":[{"type":"text","text":"x"}],"usage":{"input_tokens":5}})", state));
    EXPECT_EQ(state.totals, (RequestTokenTotals{0, 0, 0, 0, 77}));
    EXPECT_EQ(response.usage, std::nullopt) << "nothing counted yet in the whole request";

    // A whole double such as 5.0 counts as 5. A cache count given as text counts as 0 without
    // spoiling the rest, so the context size becomes 5 + 2 = 7 and replaces 77.
    response = success(AnthropicMessagesResponseParser::parse(
        R"({"content":[],"usage":{"input_tokens":5.0,"output_tokens":2,"cache_read_input_tokens":"9"}})", state));
    EXPECT_EQ(state.totals, (RequestTokenTotals{5, 2, 0, 0, 7}));
    EXPECT_EQ(response.usage, (TokenUsage{5, 2, 0, 0, 7}));
}

TEST(AnthropicWireFormat, BodiesThatAreNotResponseObjectsAreDecodingErrors)
{
    struct Case {
        QByteArray body;
        // Tells whether the body parses as JSON at all; the cases marked true are valid JSON of
        // the wrong shape.
        bool isJson;
    };
    for (const Case& testCase : {Case{"[1,2]", true}, Case{R"({"content":"text"})", true},
                                 Case{R"({"content":[{"type":"text"},3]})", true}, Case{"{not json", false},
                                 Case{"", false}}) {
        // Created inside the loop so that the event counts below belong to one body.
        testsupport::ScopedCapturingLogger logger;
        RoundParsingState state = parsingState(AIProvider::openAI, 2);
        const VidivError error = failure(AnthropicMessagesResponseParser::parse(testCase.body, state));
        EXPECT_EQ(error.kind(), VidivError::Kind::decodingError) << testCase.body.toStdString();
        const auto events = logger->events();
        // A body of the wrong shape logs a sample first and then the general failure; a body that
        // does not parse logs the general failure alone.
        ASSERT_EQ(events.size(), testCase.isJson ? 2 : 1) << testCase.body.toStdString();
        if (testCase.isJson) {
            EXPECT_EQ(events[0].message, "Provider API JSON parsing failed");
            // The sample is cut to the first 200 bytes, so a long body does not fill the log.
            EXPECT_EQ(events[0].field("data_sample"), QString::fromUtf8(testCase.body.left(200)));
            EXPECT_EQ(error.detail(), "Invalid JSON");
        }
        EXPECT_EQ(events.back().message, "Provider API response decoding failed");
        EXPECT_EQ(events.back().field("round"), "2");
        // A failed round adds nothing to the totals.
        EXPECT_EQ(state.totals, RequestTokenTotals{});
    }
}

TEST(AnthropicWireFormat, ABodyThatCannotBeWrittenGoesWithoutOne)
{
    testsupport::ScopedCapturingLogger logger;
    RoundRequestInputs round = conversationInputs(AIProvider::freeModels);
    // JSON has no form for NaN, so writing the body fails. The request is still built with its
    // headers, but without a body, and the failure is logged.
    round.messages[0]["content"][0]["weight"] = std::nan("");
    const ProviderRequest request = AnthropicMessagesRequest::request(round);
    EXPECT_EQ(request.body, std::nullopt);
    EXPECT_EQ(headerValue(request, "x-api-key"), "key-1");
    const auto events = logger->eventsWithAction("serialize_request_body");
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].message, "Failed to serialize Anthropic request body; request will be sent without a body");
    EXPECT_EQ(events[0].field("provider"), "freeModels");
    EXPECT_EQ(events[0].field("round"), "1");
}

TEST(AnthropicWireFormat, TheParserEntryHandsOtherFormatsToTheirParsers)
{
    // Each body has the shape of its own format, and the calls below share one state.
    const QByteArray chatBody = R"({"choices":[{"finish_reason":"stop","message":{"content":"Chat"}}]})";
    const QByteArray responsesBody = R"({"status":"completed","output":[{"type":"message","content":"Responses"}]})";
    RoundParsingState state = parsingState(AIProvider::openAI);
    EXPECT_EQ(success(ProviderResponseParser::parse(AIProviderRequestFormat::openAIChatCompletions, chatBody, state)).message,
              "Chat");
    EXPECT_EQ(success(ProviderResponseParser::parse(AIProviderRequestFormat::openAIResponses, responsesBody, state)).message,
              "Responses");
    // The chat body has no content list, so the Anthropic parser rejects it. This shows that the
    // format argument picks the parser and not the look of the body.
    EXPECT_EQ(failure(ProviderResponseParser::parse(AIProviderRequestFormat::anthropicMessages, chatBody, state)).kind(),
              VidivError::Kind::decodingError);
}
