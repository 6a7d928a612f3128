/*
 * Checks both directions of the Responses wire format: a round's stored conversation, tools and
 * settings going out as HTTP headers and a JSON body, and response bodies coming back as text,
 * tool calls, stop reasons, token counts or errors. The two directions meet in the
 * openai_responses_item entries: the parser stores a provider's output items inside the
 * assistant's content blocks, and the input builder replays them in later rounds. The tests
 * therefore compare whole JSON values, since a field too many or too few matters as much as a
 * wrong one. The fixture sets the model and effort before a test and resets process-wide state
 * after it, because the code under test reads those globally.
 */
#include "WireFormats/WireFormatTesting.h"

#include "CapturingLogger.h"
#include "ChatGPTAuth/ChatGPTAuth.h"
#include "ProviderTransport/ReasoningSummaries.h"
#include "ScopedUserDefaults.h"
#include "Text/PdfFixture.h"
#include "WireFormats/AttachedDocumentText.h"
#include "WireFormats/ResponsesInputItems.h"
#include "WireFormats/ResponsesRequest.h"
#include "WireFormats/ResponsesResponseParser.h"

#include <QRegularExpression>
#include <cmath>
#include <gtest/gtest.h>

using namespace duzudevi;
using namespace wireformattesting;

namespace {

// An earlier round's output items ride along in the blocks the parser made of them.
const char* const conversation = R"([
    {"role":"user","content":[
        {"type":"image","source":{"type":"base64","media_type":"image/png","data":"iVBORw0KGgo="}},
        {"type":"document","source":{"type":"base64","media_type":"text/plain","data":"bm90ZXM="}},
        {"type":"text","text":"Fix the title","cache_control":{"type":"ephemeral"}}]},
    {"role":"assistant","content":[
        {"type":"openai_responses_item","item":{"type":"reasoning","id":"rs_1","encrypted_content":"enc-1",
                                                "summary":[{"type":"summary_text","text":"Read it first."}]}},
        {"type":"text","text":"Reading.","openai_responses_item":{"type":"message","id":"msg_1","role":"assistant",
            "status":"completed","phase":"commentary","content":[{"type":"output_text","text":"Reading.","annotations":[]}]}},
        {"type":"tool_use","id":"call_1","name":"read_file","input":{"file_path":"README.md"},
         "openai_responses_item":{"type":"function_call","id":"fc_1","call_id":"call_1","name":"read_file",
                                  "arguments":"{\"file_path\":\"README.md\"}","status":"completed"}}]},
    {"role":"user","content":[{"type":"tool_result","tool_use_id":"call_1","content":"# Title"}]}
])";

// The input array that the conversation above must turn into. The replay keeps ids, the phase and
// the encrypted reasoning, but drops the status of the message and the call, the annotations and
// the cache_control. The document is in its ChatGPT backend form, with its base64 data decoded to
// "notes" and wrapped as text, so only the test for that backend can compare against this whole
// array.
const char* const expectedInput = R"([
    {"type":"message","role":"user","content":[
        {"type":"input_image","image_url":"data:image/png;base64,iVBORw0KGgo=","detail":"auto"},
        {"type":"input_text","text":"<attached_document mime_type=\"text/plain\">\nnotes\n</attached_document>"},
        {"type":"input_text","text":"Fix the title"}]},
    {"type":"reasoning","id":"rs_1","encrypted_content":"enc-1","summary":[{"type":"summary_text","text":"Read it first."}]},
    {"type":"message","role":"assistant","id":"msg_1","phase":"commentary",
     "content":[{"type":"output_text","text":"Reading."}]},
    {"type":"function_call","id":"fc_1","call_id":"call_1","name":"read_file","arguments":"{\"file_path\":\"README.md\"}"},
    {"type":"function_call_output","call_id":"call_1","output":"# Title"}
])";

// A tool in the stored form, where the schema is called input_schema. On the wire the same object
// has to appear as "parameters".
const char* const readFileTool =
    R"({"name":"read_file","description":"Reads a file.","input_schema":{"type":"object","properties":{}}})";

// Gives the tests a known model and effort in the settings and a ready-made round to adjust. A
// test that needs another provider, URL or model changes its own copy of the inputs, not the
// settings.
class ResponsesWireFormatTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This model differs on purpose from the one conversationInputs puts in the round, so a
        // body that took its model from the settings instead of the round would fail the
        // comparison.
        AIProviderSettings::setSelectedOpenAIModel(QStringLiteral("gpt-5.5"));
        // The highest effort, so that the limit applied to a request shows: the ChatGPT backend
        // test expects "xhigh" and the hosted providers' tests expect "high", though the setting
        // is the same.
        AIProviderSettings::setSelectedOpenAIEffort(OpenAIReasoningEffort::max);
    }
    void TearDown() override
    {
        // One test turns reasoning summaries off through a static call. Without this reset, tests
        // that run later in the same process would miss "summary":"auto" in their bodies.
        ReasoningSummaries::resetForTesting();
        AIProviderSettings::resetForTesting();
    }

    // Builds the inputs for one round from the shared conversation and the single read_file tool.
    // The provider and base URL are parameters because together they decide the headers, the form
    // of documents and the output limit.
    static RoundRequestInputs conversationInputs(AIProvider provider, const QString& baseURL)
    {
        RoundRequestInputs round = conversationRound(provider, messages(conversation), {json(readFileTool)}, baseURL);
        round.model = QStringLiteral("gpt-6-sol");
        return round;
    }

    // As a member it is constructed before SetUp and destroyed after TearDown, so it is in place
    // both when the settings are written and when they are reset.
    testsupport::ScopedUserDefaults defaults;
};

} // namespace

// Compares a complete request for the ChatGPT backend. This is the broadest check of the outgoing
// side; the tests after it look only at what differs for other destinations.
TEST_F(ResponsesWireFormatTest, ChatGPTBackendRequestReplaysItemsAndSendsDocumentsAsText)
{
    RoundRequestInputs round = conversationInputs(AIProvider::openAI, ChatGPTAuth::codexBaseURL());
    round.apiKey = QStringLiteral("access-token");
    round.extraHeaders = {{"ChatGPT-Account-Id", "acct-1"}};
    // The turn state belongs to the round's inputs and must come back as the x-codex-turn-state
    // header. The test for the exact backend URL shows that the same field is ignored elsewhere.
    round.codexTurnState = QStringLiteral("turn-state-1");

    const ProviderRequest request = ResponsesRequest::request(round);

    EXPECT_EQ(request.url.toString(), "https://chatgpt.com/backend-api/codex/responses");
    EXPECT_EQ(headerValue(request, "Content-Type"), "application/json");
    EXPECT_EQ(headerValue(request, "Accept"), "text/event-stream");
    EXPECT_EQ(headerValue(request, "Authorization"), "Bearer access-token");
    EXPECT_EQ(headerValue(request, "ChatGPT-Account-Id"), "acct-1");
    // The conversation id is sent twice to this backend, as the session-id header here and as
    // prompt_cache_key in the body below.
    EXPECT_EQ(headerValue(request, "session-id"), "conversation-1");
    EXPECT_EQ(headerValue(request, "x-codex-turn-state"), "turn-state-1");
    // headerValue gives the text "<absent>" for a header that is not set, so a missing header can
    // be told from an empty one.
    EXPECT_EQ(headerValue(request, "X-Session-Affinity"), "<absent>");
    // There is no max_output_tokens in this body, unlike in requests to the public API. The stored
    // tool gains "strict":false and its input_schema becomes "parameters". The conversation's
    // expected items are put in at %1.
    const std::string body = QStringLiteral(R"({
        "model":"gpt-6-sol","instructions":"Be brief.","input":%1,
        "store":false,"stream":true,"include":["reasoning.encrypted_content"],
        "reasoning":{"effort":"xhigh","summary":"auto"},
        "prompt_cache_key":"conversation-1",
        "tools":[{"type":"function","name":"read_file","description":"Reads a file.",
                  "parameters":{"type":"object","properties":{}},"strict":false}],
        "tool_choice":"auto","parallel_tool_calls":true,
        "text":{"verbosity":"low"}})")
                                 .arg(expectedInput)
                                 .toStdString();
    expectBody(request, body.c_str());
}

// Covers what changes away from the ChatGPT backend: the session headers, the output limit, the
// form of documents, the effort and the verbosity. The same conversation is used throughout, so a
// difference comes from the provider, URL or model alone.
TEST_F(ResponsesWireFormatTest, OpenAIAPIAndHostedRequests)
{
    ProviderRequest request =
        ResponsesRequest::request(conversationInputs(AIProvider::openAI, QStringLiteral("https://api.openai.com/v1")));
    EXPECT_EQ(headerValue(request, "session-id"), "<absent>");
    EXPECT_EQ(headerValue(request, "X-Session-Affinity"), "<absent>");
    // The body is an optional, so dereferencing it relies on the request having been serialized;
    // the last test in the file shows when it is empty.
    Json body = JsonText::parse(*request.body);
    EXPECT_EQ(body["max_output_tokens"], 128000);
    // Index 1 is the document, the second block of the first user message. Here its base64 data
    // stays as it is inside a data URL, and the file name is derived from the media type because
    // the stored block has none.
    EXPECT_EQ(body["input"][0]["content"][1], json(R"({"type":"input_file","filename":"attachment.txt",
                                                       "file_data":"data:text/plain;base64,bm90ZXM="})"))
        << "only the ChatGPT backend gets documents as text";

    RoundRequestInputs hosted = conversationInputs(AIProvider::premiumModels, QStringLiteral("https://models.test/v1"));
    hosted.model = QStringLiteral("hosted-model");
    request = ResponsesRequest::request(hosted);
    // A hosted provider gets the conversation id under a different header from the ChatGPT
    // backend, and never both at once in these cases.
    EXPECT_EQ(headerValue(request, "X-Session-Affinity"), "conversation-1");
    EXPECT_EQ(headerValue(request, "session-id"), "<absent>");
    body = JsonText::parse(*request.body);
    // The setting is still max, but a hosted provider's request carries "high".
    EXPECT_EQ(body["reasoning"]["effort"], "high");
    EXPECT_EQ(body["text"], json(R"({"verbosity":"low"})"));
    EXPECT_EQ(body["max_output_tokens"], 128000);

    // The "text" object is tied to the model and not to the URL: the provider and address are the
    // same as in the first request of this test, and only the model name is changed.
    RoundRequestInputs otherModel = conversationInputs(AIProvider::openAI, QStringLiteral("https://api.openai.com/v1"));
    otherModel.model = QStringLiteral("o-custom");
    EXPECT_FALSE(ResponsesRequest::body(otherModel).contains("text")) << "no verbosity for a model that is no option";
}

TEST_F(ResponsesWireFormatTest, OnlyTheExactBackendURLIsTheChatGPTBackend)
{
    // A single trailing slash is enough to make this an ordinary OpenAI address. The request then
    // has no session-id, drops the turn state and carries an output limit, which are all opposite
    // to the backend's rules.
    RoundRequestInputs round = conversationInputs(AIProvider::openAI, ChatGPTAuth::codexBaseURL() + "/");
    round.codexTurnState = QStringLiteral("ignored off the backend");
    const ProviderRequest request = ResponsesRequest::request(round);
    EXPECT_EQ(headerValue(request, "session-id"), "<absent>");
    EXPECT_EQ(headerValue(request, "x-codex-turn-state"), "<absent>");
    EXPECT_TRUE(JsonText::parse(*request.body).contains("max_output_tokens"));
    // The counterpart: the same inputs with the unchanged URL leave the limit out. Without this
    // check the expectation above could pass for a body that had the limit everywhere.
    EXPECT_FALSE(ResponsesRequest::body(conversationInputs(AIProvider::openAI, ChatGPTAuth::codexBaseURL()))
                     .contains("max_output_tokens"));
}

// Reuses one round and changes it step by step, so the order matters: later checks depend on the
// flag, the emptied tools and the added message from earlier steps.
TEST_F(ResponsesWireFormatTest, CompactionRunsToolSearchAndRefusedSummaries)
{
    RoundRequestInputs round = conversationInputs(AIProvider::freeModels, QStringLiteral("https://models.test/v1"));
    // In a compaction run the model may not call tools, so the choice is "none" and parallel calls
    // are off even though the round still holds read_file. The verbosity is left out as well.
    round.isCompactionRun = true;
    Json body = ResponsesRequest::body(round);
    EXPECT_EQ(body["tool_choice"], "none");
    EXPECT_EQ(body["parallel_tool_calls"], false);
    EXPECT_FALSE(body.contains("text"));

    round.isCompactionRun = false;
    // With no tools and no search call in the history, the three tool fields have to be missing
    // altogether, not present as an empty array or null.
    round.tools.clear();
    body = ResponsesRequest::body(round);
    EXPECT_FALSE(body.contains("tools") || body.contains("tool_choice") || body.contains("parallel_tool_calls"));

    // The history now holds a tool_search call while the round has no tools at all. With on-demand
    // loading the body must still declare one tool for that replayed call, with a description
    // saying there is nothing to find, and normal tool choice returns with it.
    round.toolLoading = ToolLoading::onDemand;
    round.messages.push_back(json(R"({"role":"assistant","content":[{"type":"tool_use","id":"ts","name":"tool_search",
        "openai_responses_item":{"type":"tool_search_call","call_id":"ts","arguments":{"query":"x"}}}]})"));
    body = ResponsesRequest::body(round);
    EXPECT_EQ(body["tools"].size(), 1u);
    EXPECT_EQ(body["tools"][0]["description"], "Searches for tools that are not loaded yet. There are none to find now.");
    EXPECT_EQ(body["tool_choice"], "auto");
    EXPECT_EQ(body["parallel_tool_calls"], true);

    // Three definitions for three outcomes: an ordinary function, the search tool with its special
    // form, and one whose name is a number, which is skipped without affecting the others.
    const std::vector<Json> definitions{json(readFileTool),
                                        json(R"({"name":"tool_search","description":"Find tools.",
                                                 "input_schema":{"type":"object","properties":{"query":{"type":"string"}}}})"),
                                        json(R"({"name":7,"description":"bad","input_schema":{}})")};
    // The vector is wrapped in Json so that it compares as one array, including its length and
    // order. The search tool has neither a name nor "strict" here, and its execution is "client"
    // because the app answers the search itself.
    EXPECT_EQ(Json(ResponsesRequest::tools(definitions, ToolLoading::onDemand, round.messages)), json(R"([
        {"type":"function","name":"read_file","description":"Reads a file.",
         "parameters":{"type":"object","properties":{}},"strict":false},
        {"type":"tool_search","execution":"client","description":"Find tools.",
         "parameters":{"type":"object","properties":{"query":{"type":"string"}}}}])"));
    // Index 1 is tool_search. When tools are loaded up front it gets no special form and is sent
    // as a normal function.
    EXPECT_EQ(ResponsesRequest::tools(definitions, ToolLoading::upFront, round.messages)[1]["type"], "function");

    // Takes effect for the whole process until TearDown resets it. Only "summary" disappears from
    // the reasoning object; the effort stays.
    ReasoningSummaries::disable();
    EXPECT_EQ(ResponsesRequest::body(round)["reasoning"], json(R"({"effort":"high"})"));
}

// Checks where the session id comes from, in order of precedence: a conversation id if there is
// one, otherwise a 32-digit hexadecimal value that depends on the project.
TEST_F(ResponsesWireFormatTest, SessionIDs)
{
    RoundRequestInputs round = inputs(AIProvider::openAI);
    round.conversationID.reset();
    // A fixed value, so a change to how the id is derived shows up here. Such a change would give
    // existing conversations without an id a different session and cache key.
    EXPECT_EQ(round.sessionID(), "17fe6f303311c0b164b937e419518c1f");
    // This assigns an empty string to the optional, which is then no longer unset. Testing only
    // whether the optional has a value would therefore let an empty session id through.
    round.conversationID = QString();
    EXPECT_EQ(round.sessionID(), "17fe6f303311c0b164b937e419518c1f") << "an empty id counts as none";

    round.scope = AgentScope(QStringLiteral("/home/me/Projects/app/"));
    const QString projectSession = round.sessionID();
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(projectSession).hasMatch());
    round.traceID = QStringLiteral("trace-2");
    // Both spellings name the same folder, one with a trailing slash and one with "/./", so the
    // path has to be normalized before the id is made. The trace id was changed too, which shows
    // that it plays no part.
    round.scope = AgentScope(QStringLiteral("/home/me/Projects/./app"));
    EXPECT_EQ(round.sessionID(), projectSession) << "every request of a project shares it";

    round.conversationID = QStringLiteral("chat-9");
    EXPECT_EQ(round.sessionID(), "chat-9");
    // The cache key in the body must follow sessionID(), so that the two cannot drift apart.
    EXPECT_EQ(JsonText::parse(*ResponsesRequest::request(round).body)["prompt_cache_key"], "chat-9");
}

// Tool results are separate items on the wire, while text and images belong inside a message. A
// user message that mixes them has to be split at the results without changing the order.
TEST_F(ResponsesWireFormatTest, UserMessagesBecomeMessageItemsAndCallOutputsInOrder)
{
    // The last message covers the kinds of result: one text, an image, an empty array, neither id
    // nor content, and a search result with its own stored item. The image that follows lacks a
    // media type and data, and the empty prompt further up has no text, so neither produces
    // anything.
    const auto list = messages(R"([
        {"role":"user","content":"plain prompt"},
        {"role":"assistant","content":"plain answer"},
        {"role":"user","content":""},
        {"role":"user","content":[
            {"type":"text","text":"before"},
            {"type":"tool_result","tool_use_id":"a","content":[{"type":"text","text":"only text"}]},
            {"type":"tool_result","tool_use_id":"b","content":[{"type":"image","source":{"type":"base64",
                                                                  "media_type":"image/png","data":"AAA"}}]},
            {"type":"tool_result","tool_use_id":"c","content":[]},
            {"type":"tool_result"},
            {"type":"tool_result","tool_use_id":"s","content":"3 tools loaded",
             "openai_responses_item":{"type":"tool_search_output","call_id":"s","id":"tso_1","tools":[{"type":"namespace"}]}},
            {"type":"image","source":{"type":"base64"}},
            {"type":"text","text":"after"}]}])");
    // The false argument keeps documents as files. "before" closes a message ahead of the first
    // result and "after" starts a new one. A single text collapses to a plain string, whereas an
    // image stays in an array with detail "high", not the "auto" used in a message. The search
    // output comes from its stored item, without the id, and the "3 tools loaded" text is not
    // sent.
    EXPECT_EQ(Json(ResponsesInputItems::input(list, false, "trace-1")), json(R"([
        {"type":"message","role":"user","content":[{"type":"input_text","text":"plain prompt"}]},
        {"type":"message","role":"assistant","content":[{"type":"output_text","text":"plain answer"}]},
        {"type":"message","role":"user","content":[{"type":"input_text","text":"before"}]},
        {"type":"function_call_output","call_id":"a","output":"only text"},
        {"type":"function_call_output","call_id":"b","output":[
            {"type":"input_image","image_url":"data:image/png;base64,AAA","detail":"high"}]},
        {"type":"function_call_output","call_id":"c","output":[]},
        {"type":"function_call_output","call_id":"","output":""},
        {"type":"tool_search_output","call_id":"s","status":"completed","execution":"client",
         "tools":[{"type":"namespace"}]},
        {"type":"message","role":"user","content":[{"type":"input_text","text":"after"}]}])"));
}

// Once an item is lost, the ids of the items after it no longer describe a complete sequence, so
// they are left out. Items before the loss keep theirs.
TEST_F(ResponsesWireFormatTest, AssistantItemsLoseTheirIdsAfterALostItem)
{
    // The openai_responses_item block with no item inside is the loss. msg_0 comes before it and
    // keeps its id; rs_2 comes after it and is replayed without one. The user message at the end
    // answers app_2 only.
    const auto list = messages(R"([
        {"role":"assistant","content":[
            {"type":"text","text":"Hel"},{"type":"text","text":"lo"},
            {"type":"text","text":"kept","openai_responses_item":{"type":"message","id":"msg_0","content":"kept"}},
            {"type":"openai_responses_item"},
            {"type":"openai_responses_item","item":{"type":"reasoning","id":"rs_2","encrypted_content":"e"}},
            {"type":"openai_responses_item","item":{"type":"reasoning","id":"rs_3"}},
            {"type":"tool_use","id":"app_1","name":"app_tool","input":{}},
            {"type":"tool_use","id":"app_2","name":"app_tool","input":{"k":1}},
            {"type":"tool_use","id":"lib_1","name":"read_file"},
            {"type":"text","text":"tail"}]},
        {"role":"user","content":[{"type":"tool_result","tool_use_id":"app_2","content":"done"}]}])");
    const std::vector<Json> items = ResponsesInputItems::input(list, false, "trace-1");
    // "Hel" and "lo" have no stored item, so they merge into one message, but they do not merge
    // with "kept", which has its own. app_1 disappears, while lib_1 stays although it has no
    // result either. A missing input becomes the string "{}", since arguments are JSON text on the
    // wire.
    EXPECT_EQ(Json(items), json(R"([
        {"type":"message","role":"assistant","content":[{"type":"output_text","text":"Hello"}]},
        {"type":"message","role":"assistant","id":"msg_0","content":[{"type":"output_text","text":"kept"}]},
        {"type":"reasoning","summary":[],"encrypted_content":"e"},
        {"type":"function_call","call_id":"app_2","name":"app_tool","arguments":"{\"k\":1}"},
        {"type":"function_call","call_id":"lib_1","name":"read_file","arguments":"{}"},
        {"type":"message","role":"assistant","content":[{"type":"output_text","text":"tail"}]},
        {"type":"function_call_output","call_id":"app_2","output":"done"}])"))
        << "a reasoning item without encrypted content is not replayed; an app call without a result is left out";
}

// Checks single items without a surrounding conversation. A replayed item is rebuilt from known
// fields, so extra fields are dropped, defaults are filled in, and an item without its essential
// fields gives no value.
TEST_F(ResponsesWireFormatTest, ReplayRules)
{
    // Holds one stored item and what it must be replayed as.
    struct Case {
        const char* item;
        const char* replayed; // nullptr: not replayable
    };
    // Empty strings are not treated alike: an empty id or namespace is dropped, but an empty phase
    // is kept. A tools array with one entry that is not an object, as in [{"a":1},2], becomes []
    // as a whole. A search call without an execution is taken as "client", and its status is sent
    // only if it was stored. In a message the refusal part is left out and the remaining texts
    // join to "ab".
    const Case cases[] = {
        {R"({"type":"function_call","id":"fc","call_id":"c","name":"n","namespace":"ns","status":"completed"})",
         R"({"type":"function_call","id":"fc","call_id":"c","name":"n","namespace":"ns","arguments":"{}"})"},
        {R"({"type":"function_call","call_id":"c","name":"n","namespace":"","arguments":"{\"a\":1}","id":""})",
         R"({"type":"function_call","call_id":"c","name":"n","arguments":"{\"a\":1}"})"},
        {R"({"type":"function_call","call_id":"c"})", nullptr},
        {R"({"type":"tool_search_call","id":"t","call_id":"c","status":"completed","arguments":{"query":"q"}})",
         R"({"type":"tool_search_call","id":"t","call_id":"c","execution":"client","status":"completed",
             "arguments":{"query":"q"}})"},
        {R"({"type":"tool_search_call","call_id":"c","execution":"server"})",
         R"({"type":"tool_search_call","call_id":"c","execution":"server","arguments":{}})"},
        {R"({"type":"tool_search_output","id":"o","call_id":"c","tools":[{"a":1},2]})",
         R"({"type":"tool_search_output","call_id":"c","status":"completed","execution":"client","tools":[]})"},
        {R"({"type":"tool_search_output"})", nullptr},
        {R"({"type":"message","content":[{"type":"output_text","text":"a"},{"type":"refusal","text":"x"},
                                         {"type":"output_text","text":"b"}],"phase":""})",
         R"({"type":"message","role":"assistant","phase":"","content":[{"type":"output_text","text":"ab"}]})"},
        {R"({"type":"reasoning","encrypted_content":"","summary":[]})", nullptr},
        {R"({"type":"web_search_call","id":"w"})", nullptr},
        {R"({"id":"untyped"})", nullptr},
    };
    for (const Case& testCase : cases) {
        const auto replayed = ResponsesInputItems::replayableItem(json(testCase.item));
        if (testCase.replayed)
            EXPECT_EQ(replayed, json(testCase.replayed)) << testCase.item;
        else
            EXPECT_EQ(replayed, std::nullopt) << testCase.item;
    }
}

// Covers the text form of documents, first the conversion alone and then its use in the input
// items, where a failed conversion falls back to sending a file.
TEST_F(ResponsesWireFormatTest, DocumentTextForTheChatGPTBackend)
{
    // Longer than the default limit of 500,000 characters, so 100,000 are cut and the notice is
    // added inside the closing tag.
    const QString long600k = QString(600'000, QLatin1Char('a'));
    const auto cut = AttachedDocumentText::text(long600k.toUtf8(), QStringLiteral("text/markdown"));
    EXPECT_EQ(cut, QStringLiteral("<attached_document mime_type=\"text/markdown\">\n") + QString(500'000, 'a')
                       + QStringLiteral("\n\n[Document truncated after 500000 characters.]\n</attached_document>"));

    // A character of several code points counts once.
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
    // Each family is five code points, or eight UTF-16 units in a QString. With a limit of 2 the
    // first two families survive whole; counting units would have cut inside the first one.
    EXPECT_EQ(AttachedDocumentText::text((family + family + family).toUtf8(), "text/plain", 2),
              QStringLiteral("<attached_document mime_type=\"text/plain\">\n") + family + family
                  + QStringLiteral("\n\n[Document truncated after 2 characters.]\n</attached_document>"));
    // Trimming comes before counting: the input has six characters, but only "ab" is measured
    // against the limit of 2, so there is no truncation notice. The media type is repeated with
    // its original capitals.
    EXPECT_EQ(AttachedDocumentText::text("  ab \n", "Text/Plain", 2),
              QStringLiteral("<attached_document mime_type=\"Text/Plain\">\nab\n</attached_document>"));

    // No value means that there is no usable text: only white space here, bytes that are not UTF-8
    // next, and then a broken PDF. The last one is readable as plain text, so its result shows
    // that the type is matched without regard to case and that a PDF never falls back to its raw
    // bytes.
    EXPECT_EQ(AttachedDocumentText::text(" \n ", "text/plain"), std::nullopt);
    EXPECT_EQ(AttachedDocumentText::text("\xff\xfe", "text/plain"), std::nullopt);
    EXPECT_EQ(AttachedDocumentText::text("%PDF-1.4 text", "Application/PDF"), std::nullopt);

    // A PDF's text goes through the same trimming, limit and wrapping.
    const QByteArray pdf = pdffixture::document({"Hello PDF", "Second page"});
    EXPECT_EQ(AttachedDocumentText::text(pdf, "Application/PDF"),
              QStringLiteral("<attached_document mime_type=\"Application/PDF\">\n"
                             "Hello PDF\nSecond page\n</attached_document>"));
    EXPECT_EQ(AttachedDocumentText::text(pdf, "application/pdf", 5),
              QStringLiteral("<attached_document mime_type=\"application/pdf\">\nHello"
                             "\n\n[Document truncated after 5 characters.]\n</attached_document>"));
    // A valid PDF whose page has no text counts as unreadable too, so the caller can send the file
    // itself.
    EXPECT_EQ(AttachedDocumentText::text(pdffixture::document({""}), "application/pdf"), std::nullopt);

    // A readable PDF goes as its text; what does not become text goes as a file.
    auto documents = messages(R"([{"role":"user","content":[
        {"type":"document","source":{"type":"base64","media_type":"application/PDF","data":"JVBERi0="}},
        {"type":"document","source":{"type":"base64","media_type":"text/plain","data":"not base64!"}},
        {"type":"document","source":{"type":"base64","media_type":"image/svg+xml","data":"/w=="}},
        {"type":"document","source":{"type":"text","media_type":"text/plain","data":"inline"}},
        {"type":"document","source":{"type":"base64","data":"AA=="}}]}])");
    // The fixture's bytes exist only at run time, so this block is built in code. It goes in front
    // so that the readable PDF is the first of the six documents.
    documents[0]["content"].insert(documents[0]["content"].begin(),
                                   Json{{"type", "document"},
                                        {"source", {{"type", "base64"},
                                                    {"media_type", "application/pdf"},
                                                    {"data", pdf.toBase64().toStdString()}}}});
    // The true argument asks for text. Data that does not convert is passed on unchanged, even
    // when it is not valid base64. The file name gets an extension for PDF and plain text and none
    // for the SVG. An inline text source is sent without the wrapper, and the last document, which
    // has no media type, is left out.
    EXPECT_EQ(ResponsesInputItems::input(documents, true, "trace-1")[0]["content"], json(R"([
        {"type":"input_text","text":"<attached_document mime_type=\"application/pdf\">\nHello PDF\nSecond page\n</attached_document>"},
        {"type":"input_file","filename":"attachment.pdf","file_data":"data:application/PDF;base64,JVBERi0="},
        {"type":"input_file","filename":"attachment.txt","file_data":"data:text/plain;base64,not base64!"},
        {"type":"input_file","filename":"attachment","file_data":"data:image/svg+xml;base64,/w=="},
        {"type":"input_text","text":"inline"}])"));
}

// Follows one response through the parser's outputs: the visible message, the tool calls to run,
// the content stored for replay, the token counts and the log entry.
TEST_F(ResponsesWireFormatTest, ParsesItemsIntoTextToolsAndReplayableContent)
{
    testsupport::ScopedCapturingLogger logger;
    RoundParsingState state = parsingState(AIProvider::openAI, 4);
    // The items are chosen for their gaps: a message with empty content, a call with no call_id
    // and arguments that are not an object, a search run by the server, and a web search. The
    // output token count is a string and must still be read as a number.
    const QByteArray body = R"({"id":"resp_1","status":"completed","model":"gpt-6-sol","output":[
        {"type":"reasoning","id":"rs_1","encrypted_content":"enc","summary":[{"type":"summary_text","text":"Plan."}]},
        {"type":"message","id":"msg_1","content":[{"type":"output_text","text":"Looking"},{"type":"output_text","text":"."}]},
        {"type":"message","id":"msg_2","content":""},
        {"type":"function_call","id":"fc_1","call_id":"call_1","name":"read_file","arguments":"{\"file_path\":\"a\"}"},
        {"type":"function_call","id":"fc_2","name":"list_files","arguments":"[not an object]"},
        {"type":"tool_search_call","id":"ts_1","call_id":"call_s","arguments":{"query":"issues"}},
        {"type":"tool_search_call","id":"ts_2","execution":"server","arguments":{}},
        {"type":"web_search_call","id":"ws_1"},
        {"type":"message","id":"msg_3","content":"Second."}],
        "usage":{"input_tokens":1000,"output_tokens":"50","input_tokens_details":{"cached_tokens":800},
                 "output_tokens_details":{"reasoning_tokens":12}}})";

    const AgentRoundResponse response = success(ResponsesResponseParser::parse(body, state));

    EXPECT_EQ(state.latestProviderRequestID, "resp_1");
    // Parts inside one message item join directly, "Looking" and "." giving "Looking.", while
    // separate items are set apart by a blank line. The empty msg_2 adds no extra separator.
    EXPECT_EQ(response.message, "Looking.\n\nSecond.");
    // The status is "completed", but local calls are waiting for results, so the stop reason must
    // keep the loop going.
    EXPECT_EQ(response.stopReason, AgentRoundStopReason::toolUse);
    // The two function calls and the client's search count. The server's search and the web search
    // need no answer from the app.
    ASSERT_EQ(response.localTools.size(), 3u);
    EXPECT_EQ(response.localTools[0].toolUseId, "call_1");
    EXPECT_EQ(response.localTools[1].name, "list_files");
    // Arguments that are not a JSON object become an empty object and the call itself stays, so it
    // can still be given a result.
    EXPECT_EQ(response.localTools[1].parameters, Json::object());
    // A call has to have an id for its result to refer to. This one is new in each run, so it is
    // checked by its pattern and then reused in the expected content below.
    const QString generatedID = *response.localTools[1].toolUseId;
    EXPECT_TRUE(QRegularExpression("^call_[0-9a-f-]{36}$").match(generatedID).hasMatch());
    EXPECT_EQ(response.localTools[2].name, "tool_search");
    EXPECT_EQ(response.localTools[2].parameters, json(R"({"query":"issues"})"));

    const Json items = JsonText::parse(body)["output"];
    Json tool_search_item = items[5];
    tool_search_item["call_id"] = "call_s";
    // Each block carries the provider's item beside the app's own fields, which is what the input
    // builder replays in the next round. The empty message is stored here although it is not
    // visible in the text. Items 6 and 7, the server's searches, are absent.
    Json expected = Json::array({
        Json{{"type", "openai_responses_item"}, {"item", items[0]}},
        Json{{"type", "text"}, {"text", "Looking."}, {"openai_responses_item", items[1]}},
        Json{{"type", "text"}, {"text", ""}, {"openai_responses_item", items[2]}},
        Json{{"type", "tool_use"}, {"id", "call_1"}, {"name", "read_file"}, {"input", json(R"({"file_path":"a"})")},
             {"openai_responses_item", items[3]}},
        Json{{"type", "tool_use"}, {"id", generatedID}, {"name", "list_files"}, {"input", Json::object()},
             {"openai_responses_item", items[4]}},
        Json{{"type", "tool_use"}, {"id", "call_s"}, {"name", "tool_search"}, {"input", json(R"({"query":"issues"})")},
             {"openai_responses_item", tool_search_item}},
        Json{{"type", "text"}, {"text", "Second."}, {"openai_responses_item", items[8]}},
    });
    EXPECT_EQ(response.rawAssistantContent, expected)
        << "a call without call_id keeps its item without one; server searches leave no trace";

    // The provider's 1000 input tokens include the 800 cached ones, so 200 are counted as
    // uncached. The total is 200 + 50 + 800 = 1050; adding 1000 instead would count the cached
    // tokens twice.
    EXPECT_EQ(state.totals, (RequestTokenTotals{200, 50, 800, 0, 1050}));
    EXPECT_EQ(response.usage, (TokenUsage{200, 50, 800, 0, 1050}));
    const auto breadcrumbs = logger->breadcrumbs();
    ASSERT_EQ(breadcrumbs.size(), 1);
    EXPECT_EQ(breadcrumbs[0].message, "Responses API response parsed");
    EXPECT_EQ(breadcrumbs[0].fields->value("reasoning_items").toLongLong(), 1);
    EXPECT_EQ(breadcrumbs[0].fields->value("reasoning_tokens").toLongLong(), 12);
    EXPECT_EQ(breadcrumbs[0].fields->value("cached_tokens").toLongLong(), 800);
    EXPECT_EQ(breadcrumbs[0].fields->value("incomplete_reason").toString(), "none");
    EXPECT_EQ(breadcrumbs[0].fields->value("response_model").toString(), "gpt-6-sol");
}

// Whether a response without text is an error depends on more than its body: the round number, the
// pauses so far and pending question cards decide as well.
TEST_F(ResponsesWireFormatTest, StopReasonsAndWhichRoundsCountAsAnswered)
{
    // Pairs a body with the state it is parsed in, because the same body can be accepted in one
    // state and refused in another.
    struct Case {
        const char* body;
        qint64 round;
        qint64 pauseTurnCount;
        std::optional<AgentRoundStopReason> accepted; // none: an empty response
    };
    // The first two rows share a body: an empty message is an error in round 1 but ends the turn
    // in round 2. With "end_turn":false and no output, a pause is accepted at a count of 2 and
    // refused at 3, which stops endless empty pauses; an output item lifts that limit, as the row
    // with a count of 5 shows. A status that is missing or unfinished gives "unknown", not an
    // error.
    const Case cases[] = {
        {R"({"status":"completed","output":[{"type":"message","content":""}]})", 1, 0, std::nullopt},
        {R"({"status":"completed","output":[{"type":"message","content":""}]})", 2, 0, AgentRoundStopReason::endTurn},
        {R"({"status":"completed","end_turn":false,"output":[{"type":"message","content":""}]})", 1, 5,
         AgentRoundStopReason::pauseTurn},
        {R"({"status":"completed","end_turn":false,"output":[]})", 1, 2, AgentRoundStopReason::pauseTurn},
        {R"({"status":"completed","end_turn":false,"output":[]})", 1, 3, std::nullopt},
        {R"({"status":"incomplete","incomplete_details":{"reason":"max_output_tokens"},
             "output":[{"type":"message","content":"Part"}]})", 1, 0, AgentRoundStopReason::maxTokens},
        {R"({"status":"incomplete","incomplete_details":{"reason":"content_filter"},
             "output":[{"type":"message","content":"x"}]})", 1, 0, AgentRoundStopReason::refusal},
        {R"({"status":"incomplete","incomplete_details":{"reason":"interrupted"},"output":[]})", 1, 0,
         AgentRoundStopReason::pauseTurn},
        {R"({"status":"incomplete","output":[{"type":"message","content":"x"}]})", 1, 0, AgentRoundStopReason::unknown},
        {R"({"status":"in_progress","output":[{"type":"message","content":"x"}]})", 1, 0, AgentRoundStopReason::unknown},
        {R"({"output":[{"type":"message","content":"x"}]})", 1, 0, AgentRoundStopReason::unknown},
        {R"({"end_turn":true,"status":"completed","output":[{"type":"message","content":"x"}]})", 1, 0,
         AgentRoundStopReason::endTurn},
    };
    for (const Case& testCase : cases) {
        // A new logger for each case, so the check for exactly one event is not disturbed by
        // events from earlier rows.
        testsupport::ScopedCapturingLogger logger;
        RoundParsingState state = parsingState(AIProvider::freeModels, testCase.round);
        state.pauseTurnCount = testCase.pauseTurnCount;
        const AgentRoundResult result = ResponsesResponseParser::parse(testCase.body, state);
        if (testCase.accepted) {
            EXPECT_EQ(success(result).stopReason, *testCase.accepted) << testCase.body;
            continue;
        }
        const VidivError error = failure(result);
        // The HTTP status is 200 because the request itself succeeded; only the content is
        // missing.
        EXPECT_EQ(error.message(), "Free Models API error (status 200): The provider returned an empty response.")
            << testCase.body;
        ASSERT_EQ(logger->events().size(), 1);
        EXPECT_EQ(logger->events()[0].message, "Responses API returned an empty response");
    }

    RoundParsingState waiting = parsingState(AIProvider::openAI);
    waiting.hasPendingFormCards = true;
    EXPECT_EQ(success(ResponsesResponseParser::parse(R"({"status":"completed","output":[]})", waiting)).stopReason,
              AgentRoundStopReason::endTurn)
        << "a first round that ends with question cards pending is an answer";
    // The body had no usage, and that must stay distinguishable from a usage of zero tokens.
    EXPECT_EQ(waiting.totals.usage(), std::nullopt);
}

// The state and the logger are shared by all the calls here, so the checks look at the latest
// event and one of them relies on an id left by an earlier body.
TEST_F(ResponsesWireFormatTest, FailedResponsesAndUndecodableBodies)
{
    testsupport::ScopedCapturingLogger logger;
    RoundParsingState state = parsingState(AIProvider::openAI);

    // The error object decides even though the status says "completed".
    VidivError error = failure(ResponsesResponseParser::parse(
        R"({"id":"resp_9","status":"completed","error":{"code":"context_length_exceeded","message":"Too long"},
            "usage":{"input_tokens":5,"output_tokens":5}})", state));
    EXPECT_EQ(error.kind(), VidivError::Kind::contextWindowExceeded);
    // The id is recorded before the failure is returned, so the log can name the request, but the
    // five input and five output tokens are not added to the totals.
    EXPECT_EQ(state.latestProviderRequestID, "resp_9");
    EXPECT_EQ(state.totals, RequestTokenTotals{});
    EXPECT_EQ(logger->events().back().message, "Responses API returned a failed response");
    EXPECT_EQ(logger->events().back().field("error_code"), "context_length_exceeded");

    // With no error object there is no code or message to pass on, so a general message is used
    // and the code is logged as "unknown".
    error = failure(ResponsesResponseParser::parse(R"({"status":"failed"})", state));
    EXPECT_EQ(error.kind(), VidivError::Kind::serviceError);
    EXPECT_EQ(error.message(), "The provider failed while generating a response.");
    EXPECT_EQ(logger->events().back().field("error_code"), "unknown");

    // An error object is enough for a failure without any status, and this code gets its own
    // wording in place of the provider's message.
    error = failure(ResponsesResponseParser::parse(R"({"error":{"code":"insufficient_quota","message":"x"}})", state));
    EXPECT_EQ(error.message(), "Your OpenAI account is out of credits or over its spend limit.");

    // This is valid JSON, but a response must be an object, so it is reported as a decoding error
    // and not as an empty response.
    error = failure(ResponsesResponseParser::parse("[1]", state));
    EXPECT_EQ(error.kind(), VidivError::Kind::decodingError);
    EXPECT_EQ(error.detail(), "Invalid Responses API JSON");
    EXPECT_EQ(logger->events().back().message, "Responses API response decoding failed");
    EXPECT_EQ(logger->events().back().field("data_sample"), "[1]");
    // The id still comes from the first body, since none of the later ones had an id to replace
    // it.
    EXPECT_EQ(logger->events().back().field("provider_request_id"), "resp_9");

    // The hexadecimal escape ends at the brace, so this is the byte 0xFF followed by "{". That is
    // not UTF-8, so the log gets a fixed text in place of a sample.
    error = failure(ResponsesResponseParser::parse("\xff{", state));
    EXPECT_EQ(error.kind(), VidivError::Kind::decodingError);
    EXPECT_EQ(logger->events().back().field("data_sample"), "Unable to decode");
}

// A failed serialization must not throw or end the round: the request is still returned, with its
// body unset, and the problem is logged.
TEST_F(ResponsesWireFormatTest, ABodyThatCannotBeWrittenGoesWithoutOne)
{
    testsupport::ScopedCapturingLogger logger;
    RoundRequestInputs round = conversationInputs(AIProvider::openAI, QStringLiteral("https://api.openai.com/v1"));
    // JSON has no way to write NaN. Placed deep inside a tool's schema, it can be noticed only
    // when the finished body is serialized.
    round.tools[0]["input_schema"]["maximum"] = std::nan("");
    EXPECT_EQ(ResponsesRequest::request(round).body, std::nullopt);
    const auto events = logger->eventsWithAction("serialize_request_body");
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].message, "Failed to serialize Responses request body; request will be sent without a body");
}
