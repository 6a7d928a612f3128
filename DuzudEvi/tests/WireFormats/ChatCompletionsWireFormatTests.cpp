/*
 * Checks both directions of the chat completions exchange: stored conversation blocks turned into
 * a provider request, and a provider's reply turned back into blocks, token counts or an error.
 * The request tests feed one shared conversation, or small hand-written blocks, to
 * ChatCompletionsRequest and compare whole JSON values, so an extra or missing key fails too. The
 * reply tests pass a body and a RoundParsingState to ChatCompletionsResponseParser, which writes
 * the request id and token totals into that state. Where a test reads log events, its capturing
 * logger has to be in scope before the call that logs.
 */
#include "WireFormats/WireFormatTesting.h"

#include "WireFormats/ChatCompletionsRequest.h"
#include "WireFormats/ChatCompletionsResponseParser.h"
#include "CapturingLogger.h"

#include <QRegularExpression>
#include <limits>
#include <gtest/gtest.h>

using namespace duzudevi;
using namespace wireformattesting;

namespace {

// The reasoning is stored twice, as structured details and as plain text, because the two go back
// to the provider under different keys. The "field" entry records which key the plain text belongs
// under. The tool_use id matches the tool_use_id in toolResultTurn, which makes the call an
// answered one.
const char* const assistantTurn = R"({"role":"assistant","content":[
    {"type":"openai_reasoning_details","details":[{"type":"reasoning.text","text":"Read it first.","index":0}]},
    {"type":"openai_reasoning","field":"reasoning_content","text":"Read it first."},
    {"type":"text","text":"Reading."},
    {"type":"tool_use","id":"call_1","name":"read_file","input":{"file_path":"README.md"}}]})";

const char* const toolResultTurn =
    R"({"role":"user","content":[{"type":"tool_result","tool_use_id":"call_1","content":"# Title"}]})";

// Builds the round that several request tests share, differing only in the provider. The second
// tool has no input_schema and is expected to be left out of the request, while the first carries
// a cache_control entry that must not reach the body.
RoundRequestInputs conversationInputs(AIProvider provider)
{
    return conversationRound(provider, conversationOf({userTurnWithAttachments, assistantTurn, toolResultTurn}),
                             {json(R"({"name":"read_file","description":"Reads a file.",
                                       "input_schema":{"type":"object","properties":{}},
                                       "cache_control":{"type":"ephemeral"}})"),
                              json(R"({"name":"no_schema","description":"Left out."})")});
}

} // namespace

TEST(ChatCompletionsWireFormat, FreeModelsRequestCarriesTheConversationAsChatMessages)
{
    // Has to stay in scope until the request is built. Its model name comes back as "model" in the
    // expected body.
    ScopedHostedCatalog catalog(AIProvider::freeModels, "model-1", true);
    RoundRequestInputs round = conversationInputs(AIProvider::freeModels);
    // The lower-case name checks that header names are matched without regard to case: the extra
    // header must be the one found under "Authorization", while X-Route is simply added.
    round.extraHeaders = {{"authorization", "Bearer gateway"}, {"X-Route", "r1"}};

    const ProviderRequest request = ChatCompletionsRequest::request(round);

    EXPECT_EQ(request.url.toString(), "https://models.test/v1/chat/completions");
    EXPECT_EQ(headerValue(request, "Content-Type"), "application/json");
    EXPECT_EQ(headerValue(request, "Accept"), "text/event-stream");
    EXPECT_EQ(headerValue(request, "Cache-Control"), "no-cache");
    EXPECT_EQ(headerValue(request, "Accept-Language"), "en-US,en");
    EXPECT_EQ(headerValue(request, "Authorization"), "Bearer gateway");
    EXPECT_EQ(headerValue(request, "X-Route"), "r1");
    EXPECT_EQ(headerValue(request, "X-Session-Affinity"), "conversation-1");
    // Each reasoning block returns to its own key, the second one to the "reasoning_content" named
    // by its field. Tool arguments are a string holding JSON, not a nested object, hence the
    // escaped quotes. The assistant's single text is a plain string, while the user turn with
    // several parts stays an array.
    expectBody(request, R"({
        "model":"model-1","max_tokens":128000,"stream":true,"stream_options":{"include_usage":true},
        "messages":[
            {"role":"system","content":"Be brief."},
            {"role":"user","content":[
                {"type":"image_url","image_url":{"url":"data:image/png;base64,iVBORw0KGgo="}},
                {"type":"text","text":"notes"},
                {"type":"text","text":"Fix the title"}]},
            {"role":"assistant","content":"Reading.",
             "reasoning_details":[{"type":"reasoning.text","text":"Read it first.","index":0}],
             "reasoning_content":"Read it first.",
             "tool_calls":[{"id":"call_1","type":"function",
                            "function":{"name":"read_file","arguments":"{\"file_path\":\"README.md\"}"}}]},
            {"role":"tool","tool_call_id":"call_1","content":"# Title"}],
        "tools":[{"type":"function","function":{"name":"read_file","description":"Reads a file.",
                                                "parameters":{"type":"object","properties":{}}}}],
        "tool_choice":"auto",
        "reasoning_effort":"high"
    })");
}

TEST(ChatCompletionsWireFormat, PremiumAndOpenAIRequestsHaveNoEffortAndNoSessionHeader)
{
    for (AIProvider provider : {AIProvider::premiumModels, AIProvider::openAI}) {
        RoundRequestInputs round = conversationInputs(provider);
        // Changes the expected tool_choice from the "auto" of an ordinary round to "none",
        // although the round still has its tools.
        round.isCompactionRun = true;
        const ProviderRequest request = ChatCompletionsRequest::request(round);
        EXPECT_EQ(headerValue(request, "X-Session-Affinity"), "<absent>");
        EXPECT_EQ(headerValue(request, "Authorization"), "Bearer key-1");
        const Json body = JsonText::parse(*request.body);
        EXPECT_FALSE(body.contains("reasoning_effort"));
        EXPECT_EQ(body["tool_choice"], "none") << "a compaction run chooses no tool";
    }
    // With no tools left, tool_choice has to disappear together with the tools key; a choice
    // without tools has nothing to refer to.
    RoundRequestInputs withoutTools = conversationInputs(AIProvider::openAI);
    withoutTools.tools.clear();
    // A prompt made only of spaces counts as empty, so the first message is already the user's.
    withoutTools.systemPrompt = json(R"([{"type":"text","text":"  "}])");
    const Json body = ChatCompletionsRequest::body(withoutTools);
    EXPECT_FALSE(body.contains("tools"));
    EXPECT_FALSE(body.contains("tool_choice"));
    EXPECT_EQ(body["messages"][0]["role"], "user") << "no system message for an empty prompt";
}

TEST(ChatCompletionsWireFormat, ToolMessagesComeFirstAndImagesFollowInOneUserMessage)
{
    // The edge cases sit inside the results: the second image of "a" has neither media type nor
    // data, and "b" has an empty text between two real ones.
    const Json blocks = json(R"([
        {"type":"tool_result","tool_use_id":"a","content":[
            {"type":"text","text":"Screenshot taken."},
            {"type":"image","source":{"type":"base64","media_type":"image/png","data":"AAA"}},
            {"type":"image","source":{"type":"base64"}}]},
        {"type":"tool_result","tool_use_id":"b","content":[{"type":"text","text":"one"},{"type":"text","text":""},
                                                           {"type":"text","text":"two"}]},
        {"type":"text","text":"Hi"}])");

    // Chat completions expects the tool messages straight after the assistant's calls, so the
    // image from "a" has to wait until "b" is answered and then travels in a user message under
    // one introducing line. The image without data leaves no trace. Texts in a result are joined
    // by a newline and empty ones skipped, giving "one\ntwo" without a blank line.
    EXPECT_EQ(Json(ChatCompletionsRequest::userMessages(blocks, true)), json(R"([
        {"role":"tool","tool_call_id":"a","content":"Screenshot taken."},
        {"role":"tool","tool_call_id":"b","content":"one\ntwo"},
        {"role":"user","content":[
            {"type":"text","text":"The images returned by the tool calls above:"},
            {"type":"image_url","image_url":{"url":"data:image/png;base64,AAA"}},
            {"type":"text","text":"Hi"}]}])"));

    // With false, the note takes the image's place inside the tool message, so no introducing line
    // is needed and the user message shrinks to a plain string. The image without data gets no
    // note of its own. The raw string needs its json delimiter because the note ends in a bracket
    // followed by a quote, which would otherwise close the literal.
    EXPECT_EQ(Json(ChatCompletionsRequest::userMessages(blocks, false)), json(R"json([
        {"role":"tool","tool_call_id":"a",
         "content":"Screenshot taken.\n(The image itself is not shown: the current model cannot be sent images.)"},
        {"role":"tool","tool_call_id":"b","content":"one\ntwo"},
        {"role":"user","content":"Hi"}])json"));
}

TEST(ChatCompletionsWireFormat, UserAttachmentsAndPlainParts)
{
    // Covers malformed blocks as well: a document without data, a tool result with neither an id
    // nor readable content, and an unfamiliar type that still has a text.
    const Json blocks = json(R"([
        {"type":"text","text":"before"},
        {"type":"image","source":{"type":"base64","media_type":"image/jpeg","data":"/9j"}},
        {"type":"document","source":{"type":"base64","media_type":"application/pdf","data":"JVBE"}},
        {"type":"document","source":{"type":"base64","media_type":"application/pdf"}},
        {"type":"tool_result","content":{"not":"text"}},
        {"type":"custom","text":"after"}])");
    // The false flag affects images only; the PDF is still sent as a file_url. The document
    // without data vanishes, the tool result is kept with an empty id and empty content, and the
    // "custom" block is read as text. Order is kept by splitting the user content into one message
    // before the tool message and one after it.
    EXPECT_EQ(Json(ChatCompletionsRequest::userMessages(blocks, false)), json(R"json([
        {"role":"user","content":[
            {"type":"text","text":"before"},
            {"type":"text","text":"(The image itself is not shown: the current model cannot be sent images.)"},
            {"type":"file_url","file_url":{"url":"data:application/pdf;base64,JVBE"}}]},
        {"role":"tool","tool_call_id":"","content":""},
        {"role":"user","content":"after"}])json"))
        << "a tool result closes the parts before it; a lone text part goes as plain content";
}

TEST(ChatCompletionsWireFormat, AssistantMessagesCarryWhatTheProviderNeedsBack)
{
    // Ids of the calls that have a result. Only app_1 is in it, so app_2 is the outside call that
    // must be held back.
    const QSet<QString> answered{"app_1"};
    // A thinking block has no counterpart in this format. With nothing else in the turn, the
    // result is no message at all instead of an empty one.
    EXPECT_EQ(ChatCompletionsRequest::assistantMessage(json(R"([{"type":"thinking","thinking":"t","signature":"s"}])"),
                                                       answered, "trace-1"),
              std::nullopt);

    // Each block tests one rule. Reasoning without a field name falls back to "reasoning", and the
    // openai_responses_item is skipped. lib_1 is sent although unanswered, app_1 is sent because
    // it is answered, and the call without a name is dropped. The last call shows that a missing
    // id becomes an empty string and that a string input becomes an empty object.
    const auto message = ChatCompletionsRequest::assistantMessage(json(R"([
        {"type":"openai_reasoning","text":"Thinking."},
        {"type":"openai_responses_item","item":{"type":"reasoning"}},
        {"type":"tool_use","id":"lib_1","name":"read_file","input":{"b":1,"a":"x"}},
        {"type":"tool_use","id":"app_1","name":"app_tool"},
        {"type":"tool_use","id":"app_2","name":"app_tool","input":{}},
        {"type":"tool_use","id":"no_name"},
        {"type":"tool_use","name":"git_status","input":"not an object"}])"),
                                                                 answered, "trace-1");
    ASSERT_TRUE(message.has_value());
    // The content is an empty string when the turn has no text, not a missing key. Arguments are
    // compared as text, so key order counts: the input {"b":1,"a":"x"} must come out with "a"
    // first.
    EXPECT_EQ(*message, json(R"({"role":"assistant","content":"","reasoning":"Thinking.","tool_calls":[
        {"id":"lib_1","type":"function","function":{"name":"read_file","arguments":"{\"a\":\"x\",\"b\":1}"}},
        {"id":"app_1","type":"function","function":{"name":"app_tool","arguments":"{}"}},
        {"id":"","type":"function","function":{"name":"git_status","arguments":"{}"}}]})"))
        << "an outside tool's call goes only with its result; a library tool's always";
}

TEST(ChatCompletionsWireFormat, ArgumentsThatAreNoObjectAreSentAsAnEmptyOneAfterAWarning)
{
    testsupport::ScopedCapturingLogger logger;
    // The answered set is empty, which does not hold the call back because read_file is a library
    // tool. The input is valid JSON but an array, so the call survives with its arguments
    // replaced.
    const auto call = ChatCompletionsRequest::toolCall(json(R"({"type":"tool_use","id":"x","name":"read_file",
                                                                "input":[1]})"),
                                                       {}, "trace-7");
    ASSERT_TRUE(call.has_value());
    EXPECT_EQ((*call)["function"]["arguments"], "{}");
    const auto warnings = logger->eventsWithAction("json_string_from_object");
    // An ASSERT, since the lines below index the first warning and must not run on an empty list.
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_EQ(warnings[0].message, "Could not serialize JSON object to string; substituting empty object");
    EXPECT_EQ(warnings[0].field("trace_id"), "trace-7");
    EXPECT_EQ(warnings[0].field("object_type"), "array");
}

TEST(ChatCompletionsWireFormat, OtherRolesAndPlainContent)
{
    RoundRequestInputs round = inputs(AIProvider::openAI);
    round.systemPrompt = Json::array();
    // The texts of the first message are joined with nothing between them, "a" and "b" giving
    // "ab", unlike tool results, which use a newline. The other four that are left out have no
    // text to send, no role, or content that is a number.
    round.messages = messages(R"([
        {"role":"developer","content":[{"type":"text","text":"a"},{"type":"text","text":"b"}]},
        {"role":"developer","content":[{"type":"image"}]},
        {"role":"assistant","content":"plain answer"},
        {"role":"user","content":""},
        {"content":"no role"},
        {"role":"user","content":7}])");
    EXPECT_EQ(Json(ChatCompletionsRequest::messages(round)), json(R"([
        {"role":"developer","content":"ab"},{"role":"assistant","content":"plain answer"}])"));
}

TEST(ChatCompletionsWireFormat, ParsesReasoningTextAndToolCalls)
{
    testsupport::ScopedCapturingLogger logger;
    RoundParsingState state = parsingState(AIProvider::freeModels, 2);
    // The four calls differ in how complete they are: arguments as a JSON string, arguments as an
    // object with no id or name, arguments that do not parse, and no function at all. Only the
    // last is dropped. The completion token count is a string on purpose, and the cached count is
    // larger than the prompt count.
    const QByteArray body = R"({"id":"gen-1","model":"m-routed","provider":"Host",
        "choices":[{"finish_reason":"stop","native_finish_reason":"STOP","message":{
            "role":"assistant","content":"Looking.",
            "reasoning":"Plan.","reasoning_content":"ignored when reasoning is there",
            "reasoning_details":[{"type":"reasoning.text","text":"Plan."}],
            "tool_calls":[
                {"id":"call_a","function":{"name":"read_file","arguments":"{\"file_path\":\"a\"}"}},
                {"function":{"arguments":{"x":1}}},
                {"id":"call_c","function":{"name":"list_files","arguments":"[broken"}},
                {"id":"call_d","type":"function"}]}}],
        "usage":{"prompt_tokens":100,"completion_tokens":"7","prompt_tokens_details":{"cached_tokens":150},
                 "completion_tokens_details":{"reasoning_tokens":3}}})";

    const AgentRoundResponse response = success(ChatCompletionsResponseParser::parse(body, state));

    EXPECT_EQ(state.latestProviderRequestID, "gen-1");
    EXPECT_EQ(response.message, "Looking.");
    EXPECT_EQ(response.stopReason, AgentRoundStopReason::toolUse) << "calls win over finish_reason stop";
    ASSERT_EQ(response.localTools.size(), 3u);
    EXPECT_EQ(response.localTools[0].parameters, json(R"({"file_path":"a"})"));
    EXPECT_EQ(response.localTools[1].name, "") << "a call without a name is still usable";
    EXPECT_EQ(response.localTools[1].parameters, json(R"({"x":1})"));
    // A call that arrives without an id gets a generated one, "call_" plus 36 hex digits and
    // hyphens, so that its result can later be matched to it.
    EXPECT_TRUE(QRegularExpression("^call_[0-9a-f-]{36}$").match(*response.localTools[1].toolUseId).hasMatch());
    // Arguments that do not parse become an empty object and the call is kept.
    EXPECT_EQ(response.localTools[2].parameters, Json::object());
    // The generated id differs on every run, so a copy gets a fixed one before the comparison.
    // Index 4 is the second call, after the details, the reasoning, the text and call_a.
    Json raw = response.rawAssistantContent;
    raw[4]["id"] = "generated";
    EXPECT_EQ(raw, json(R"([
        {"type":"openai_reasoning_details","details":[{"type":"reasoning.text","text":"Plan."}]},
        {"type":"openai_reasoning","field":"reasoning","text":"Plan."},
        {"type":"text","text":"Looking."},
        {"type":"tool_use","id":"call_a","name":"read_file","input":{"file_path":"a"}},
        {"type":"tool_use","id":"generated","name":"","input":{"x":1}},
        {"type":"tool_use","id":"call_c","name":"list_files","input":{}}])"));
    // The prompt count of 100 includes cached tokens, so the uncached share would be 100 - 150 =
    // -50 and is held at 0. The string "7" is read as a number, and the last figure is 100 + 7 =
    // 107, with the 3 reasoning tokens not added on top.
    EXPECT_EQ(state.totals, (RequestTokenTotals{0, 7, 150, 0, 107}));
    EXPECT_EQ(response.usage, (TokenUsage{0, 7, 150, 0, 107}));

    const auto events = logger->events();
    // One event for the dropped call_d is all that is logged; the broken arguments of call_c raise
    // none.
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].message, "OpenAI-compatible response contained unrecognized tool calls");
    EXPECT_EQ(events[0].field("dropped_tool_names"), "<no function>");
    const auto breadcrumbs = logger->breadcrumbs();
    ASSERT_EQ(breadcrumbs.size(), 1);
    EXPECT_EQ(breadcrumbs[0].message, "OpenAI-compatible API response parsed");
    EXPECT_EQ(breadcrumbs[0].fields->value("routed_provider").toString(), "Host");
    EXPECT_EQ(breadcrumbs[0].fields->value("finish_reason").toString(), "stop");
    EXPECT_EQ(breadcrumbs[0].fields->value("native_finish_reason").toString(), "STOP");
    EXPECT_EQ(breadcrumbs[0].fields->value("reasoning_tokens").toLongLong(), 3);
}

TEST(ChatCompletionsWireFormat, FinishReasons)
{
    // Matching is case-sensitive, so "STOP" is unknown while "stop" ends the turn. A missing or
    // unlisted reason also gives unknown instead of being taken for a normal end.
    const std::vector<std::pair<std::optional<QString>, AgentRoundStopReason>> cases{
        {std::nullopt, AgentRoundStopReason::unknown},
        {"tool_calls", AgentRoundStopReason::toolUse},
        {"stop", AgentRoundStopReason::endTurn},
        {"length", AgentRoundStopReason::maxTokens},
        {"model_context_window_exceeded", AgentRoundStopReason::maxTokens},
        {"sensitive", AgentRoundStopReason::refusal},
        {"content_filter", AgentRoundStopReason::refusal},
        {"network_error", AgentRoundStopReason::unknown},
        {"STOP", AgentRoundStopReason::unknown}};
    for (const auto& [finish, reason] : cases)
        EXPECT_EQ(ChatCompletionsResponseParser::stopReason(finish, false), reason) << finish.value_or("none").toStdString();
    // The second argument says that the reply has tool calls, and it outranks even a length limit.
    EXPECT_EQ(ChatCompletionsResponseParser::stopReason(QStringLiteral("length"), true), AgentRoundStopReason::toolUse);

    RoundParsingState state = parsingState(AIProvider::openAI);
    // This body has neither finish_reason nor usage. The stop reason is then unknown, and usage
    // stays absent instead of being reported as zeros. Content parts are joined without a
    // separator: "Al" and "l done" make "All done".
    const auto response = success(ChatCompletionsResponseParser::parse(
        R"({"choices":[{"message":{"content":[{"type":"text","text":"Al"},{"type":"text","text":"l done"}]}}]})", state));
    EXPECT_EQ(response.message, "All done");
    EXPECT_EQ(response.stopReason, AgentRoundStopReason::unknown);
    EXPECT_EQ(response.usage, std::nullopt);
}

TEST(ChatCompletionsWireFormat, ProviderErrorsAndEmptyAnswersAreApiErrorsAndCountNothing)
{
    testsupport::ScopedCapturingLogger logger;
    // The same state goes through all three parses below, which lets the end of the test check
    // what is carried over and that no tokens were counted.
    RoundParsingState state = parsingState(AIProvider::premiumModels);

    VidivError error = failure(ChatCompletionsResponseParser::parse(
        R"({"id":"gen-9","error":{"message":"Upstream down","metadata":{"error_type":"overloaded"}},
            "usage":{"prompt_tokens":5}})", state));
    EXPECT_EQ(error.kind(), VidivError::Kind::apiError);
    EXPECT_EQ(error.statusCode(), 200) << "no code reads as 200";
    EXPECT_EQ(error.message(), "Premium Models API error (status 200): Upstream down");
    EXPECT_EQ(state.latestProviderRequestID, "gen-9");
    EXPECT_EQ(logger->events().back().field("error_type"), "overloaded");

    // The code arrives as a string and is still read as the number 429. With no message in the
    // error, a general sentence fills the detail.
    error = failure(ChatCompletionsResponseParser::parse(R"({"error":{"code":"429"}})", state));
    EXPECT_EQ(error.statusCode(), 429);
    EXPECT_EQ(error.detail(), "The provider failed while generating a response.");

    // Content of three spaces counts as empty, and neither the reasoning nor a call without a
    // function makes the answer usable, even though finish_reason is "stop".
    error = failure(ChatCompletionsResponseParser::parse(
        R"({"choices":[{"finish_reason":"stop","message":{"content":"   ","reasoning":"abc",
            "tool_calls":[{"id":"x"}]}}],"usage":{"prompt_tokens":10,"completion_tokens":2}})", state));
    EXPECT_EQ(error.message(), "Premium Models API error (status 200): The provider returned an empty response.");
    const auto empty = logger->events().back();
    EXPECT_EQ(empty.message, "OpenAI-compatible API returned an empty response");
    // The log describes the reply as received: the three spaces are counted before trimming, and
    // the call is counted although it was dropped.
    EXPECT_EQ(empty.field("content_chars"), "3");
    EXPECT_EQ(empty.field("reasoning_chars"), "3");
    EXPECT_EQ(empty.field("tool_call_count"), "1");
    EXPECT_EQ(empty.field("dropped_tool_names"), "<no function>");
    EXPECT_EQ(empty.field("usage"), R"({"completion_tokens":2,"prompt_tokens":10})");
    // Neither of the last two bodies has an id, so the one from the first body is still in the
    // state.
    EXPECT_EQ(empty.field("provider_request_id"), "gen-9");
    // Two of the failed bodies reported usage, 5 prompt tokens and then 10 plus 2, and none of it
    // may reach the totals.
    EXPECT_EQ(state.totals, RequestTokenTotals{});
}

TEST(ChatCompletionsWireFormat, BodiesThatAreNotCompletionsAreDecodingErrors)
{
    // The first three are valid JSON of the wrong shape: an array at the top, no choices, and a
    // message that is a string. The fourth is not JSON at all.
    for (const QByteArray& body : {QByteArray("[]"), QByteArray(R"({"choices":[]})"),
                                  QByteArray(R"({"choices":[{"message":"text"}]})"), QByteArray("nope")}) {
        // Created anew for each body, so that front() and back() refer to that body's events
        // alone.
        testsupport::ScopedCapturingLogger logger;
        RoundParsingState state = parsingState(AIProvider::openAI);
        const VidivError error = failure(ChatCompletionsResponseParser::parse(body, state));
        EXPECT_EQ(error.kind(), VidivError::Kind::decodingError) << body.toStdString();
        EXPECT_EQ(logger->events().back().message, "OpenAI-compatible API response decoding failed");
        // The wrongly shaped bodies share one detail text and log a parsing failure before the
        // decoding failure. For the body that is not JSON, only the error kind and the last event
        // are checked.
        if (body != "nope") {
            EXPECT_EQ(error.detail(), "Invalid OpenAI-compatible JSON");
            EXPECT_EQ(logger->events().front().message, "OpenAI-compatible API JSON parsing failed");
        }
    }
}

TEST(ChatCompletionsWireFormat, ABodyThatCannotBeWrittenGoesWithoutOne)
{
    testsupport::ScopedCapturingLogger logger;
    RoundRequestInputs round = conversationInputs(AIProvider::freeModels);
    // JSON has no way to write infinity, so this value makes serialization fail. It goes into the
    // first tool because the second has no schema and would never reach the body. The request is
    // still returned, with its body absent and one event logged.
    round.tools[0]["input_schema"]["maximum"] = std::numeric_limits<double>::infinity();
    EXPECT_EQ(ChatCompletionsRequest::request(round).body, std::nullopt);
    const auto events = logger->eventsWithAction("serialize_request_body");
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].message,
              "Failed to serialize OpenAI-compatible request body; request will be sent without a body");
}
