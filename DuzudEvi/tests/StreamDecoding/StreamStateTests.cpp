/*
 * Plays provider streams through the three format states and checks the live updates, the failure
 * text and the assembled response of each run. Fixtures pair a list of events with its expected
 * outcome; they are rendered to a body in some framing, split into chunks and sent through
 * runStream, so the event decoding is tested along with the states. Tests of unusual shapes hand
 * their event JSON to runEvents and need no framing. Two tests drive AnthropicState directly,
 * because an event list cannot express copying or moving a state halfway through a stream.
 */
#include "StreamDecoding/AnthropicState.h"
#include "StreamDecoding/ProviderStreamAccumulator.h"
#include "StreamDecoding/ProviderStreamError.h"
#include "StreamDecoding/StreamTesting.h"

#include "CapturingLogger.h"
#include "Json/JsonText.h"
#include "Json/StreamEventParser.h"
#include "Json/StreamEventValue.h"

#include <gtest/gtest.h>

using namespace duzudevi;
using namespace streamtesting;

namespace {

// For a ProviderStreamError the failure of a run is the name of its kind, a colon and the message,
// so comparing with this text checks both.
const QString incomplete = QStringLiteral(
    "provider_stream_incomplete: The AI provider closed the stream before returning a complete response.");

// Expected responses are compared as parsed values, so the key order and the line breaks of the
// literals don't matter.
Json streamJson(const char* text)
{
    return JsonText::parse(QByteArrayView(text));
}

// The lines hold characters such as é and €, so they must be read as UTF-8.
QStringList texts(std::initializer_list<const char*> lines)
{
    QStringList list;
    for (const char* line : lines)
        list.append(QString::fromUtf8(line));
    return list;
}

// A recorded-style stream of one format and what it must come to.
struct StreamFixture {
    const char* description;
    AIProviderRequestFormat format;
    // In stream order with the format's final event last: the cut test takes the end of that
    // event's data as the point from which a stream succeeds.
    std::vector<FixtureEvent> events;
    // One line per live update. Thinking and response lines show the whole text so far, not the
    // new piece; tool lines show the block index, name, path, pattern and count of argument bytes
    // received, with "complete" at the end.
    QStringList expectedUpdates;
    Json expectedResponse;
};

// The tool arguments break off inside the path. After {"file_path": "src/ma, which is 21 bytes, no
// path is shown yet; the next 6 bytes close the string, so the update says src/main.c at 27. The
// signature makes no update but ends up in its block, output_tokens goes from 1 to 42 while the
// other counts stay, and stop_sequence, which is null throughout, does not appear in the response.
StreamFixture anthropicFixture()
{
    return {
        "Anthropic Messages",
        AIProviderRequestFormat::anthropicMessages,
        {
            {"message_start", R"({"type":"message_start","message":{"id":"msg_1","type":"message","role":"assistant","model":"m","content":[],"stop_reason":null,"stop_sequence":null,"usage":{"input_tokens":100,"cache_read_input_tokens":0,"cache_creation_input_tokens":0,"output_tokens":1}}})"},
            {"ping", R"({"type":"ping"})"},
            {"content_block_start", R"({"type":"content_block_start","index":0,"content_block":{"type":"thinking","thinking":"","signature":""}})"},
            {"content_block_delta", R"({"type":"content_block_delta","index":0,"delta":{"type":"thinking_delta","thinking":"Let me look."}})"},
            {"content_block_delta", R"({"type":"content_block_delta","index":0,"delta":{"type":"signature_delta","signature":"sig1"}})"},
            {"content_block_stop", R"({"type":"content_block_stop","index":0})"},
            {"content_block_start", R"({"type":"content_block_start","index":1,"content_block":{"type":"text","text":""}})"},
            {"content_block_delta", R"({"type":"content_block_delta","index":1,"delta":{"type":"text_delta","text":"Hel"}})"},
            {"content_block_delta", R"({"type":"content_block_delta","index":1,"delta":{"type":"text_delta","text":"lo \u00e9\u20ac"}})"},
            {"content_block_stop", R"({"type":"content_block_stop","index":1})"},
            {"content_block_start", R"({"type":"content_block_start","index":2,"content_block":{"type":"tool_use","id":"toolu_1","name":"read_file","input":{}}})"},
            {"content_block_delta", R"({"type":"content_block_delta","index":2,"delta":{"type":"input_json_delta","partial_json":"{\"file_path\": \"src/ma"}})"},
            {"content_block_delta", R"({"type":"content_block_delta","index":2,"delta":{"type":"input_json_delta","partial_json":"in.c\"}"}})"},
            {"content_block_stop", R"({"type":"content_block_stop","index":2})"},
            {"message_delta", R"({"type":"message_delta","delta":{"stop_reason":"tool_use","stop_sequence":null},"usage":{"output_tokens":42}})"},
            {"message_stop", R"({"type":"message_stop"})"},
        },
        texts({"thinking: Let me look.", "response: Hel", "response: Hello é€",
               "tool 2 read_file path=- pattern=- bytes=0", "tool 2 read_file path=- pattern=- bytes=21",
               "tool 2 read_file path=src/main.c pattern=- bytes=27",
               "tool 2 read_file path=src/main.c pattern=- bytes=27 complete"}),
        streamJson(R"({"id":"msg_1","type":"message","role":"assistant","model":"m","stop_reason":"tool_use",
                 "content":[{"type":"thinking","thinking":"Let me look.","signature":"sig1"},
                            {"type":"text","text":"Hello é€"},
                            {"type":"tool_use","id":"toolu_1","name":"read_file","input":{"file_path":"src/main.c"}}],
                 "usage":{"input_tokens":100,"cache_read_input_tokens":0,"cache_creation_input_tokens":0,"output_tokens":42}})"),
    };
}

// Usage comes in a chunk without choices after the one with the finish_reason, so the stream may
// not be taken as finished before [DONE]. The empty first content makes no update, and neither do
// the tool calls in this format. Their arguments stay a string in the response, where the
// Anthropic state turns them into an object.
StreamFixture chatCompletionsFixture()
{
    return {
        "OpenAI chat completions",
        AIProviderRequestFormat::openAIChatCompletions,
        {
            {nullptr, R"({"id":"gen-1","object":"chat.completion.chunk","created":1,"model":"m1","provider":"p","choices":[{"index":0,"delta":{"role":"assistant","content":"","reasoning":"Thinking"},"finish_reason":null}]})"},
            {nullptr, R"({"id":"gen-1","object":"chat.completion.chunk","created":1,"model":"m1","choices":[{"index":0,"delta":{"content":"Hel"},"finish_reason":null}]})"},
            {nullptr, R"({"id":"gen-1","object":"chat.completion.chunk","created":1,"model":"m1","choices":[{"index":0,"delta":{"content":"lo"},"finish_reason":null}]})"},
            {nullptr, R"({"id":"gen-1","object":"chat.completion.chunk","created":1,"model":"m1","choices":[{"index":0,"delta":{"tool_calls":[{"index":0,"id":"call_1","type":"function","function":{"name":"read_file","arguments":""}}]},"finish_reason":null}]})"},
            {nullptr, R"({"id":"gen-1","object":"chat.completion.chunk","created":1,"model":"m1","choices":[{"index":0,"delta":{"tool_calls":[{"index":0,"function":{"arguments":"{\"file_path\":\"a.txt\"}"}}]},"finish_reason":null}]})"},
            {nullptr, R"({"id":"gen-1","object":"chat.completion.chunk","created":1,"model":"m1","choices":[{"index":0,"delta":{},"finish_reason":"tool_calls","native_finish_reason":"tool_calls"}]})"},
            {nullptr, R"({"id":"gen-1","object":"chat.completion.chunk","created":1,"model":"m1","choices":[],"usage":{"prompt_tokens":100,"completion_tokens":20,"prompt_tokens_details":{"cached_tokens":60},"completion_tokens_details":{"reasoning_tokens":5}}})"},
            {nullptr, "[DONE]"},
        },
        texts({"thinking: Thinking", "response: Hel", "response: Hello"}),
        streamJson(R"({"id":"gen-1","object":"chat.completion.chunk","created":1,"model":"m1","provider":"p",
                 "usage":{"prompt_tokens":100,"completion_tokens":20,"prompt_tokens_details":{"cached_tokens":60},"completion_tokens_details":{"reasoning_tokens":5}},
                 "choices":[{"index":0,"finish_reason":"tool_calls","native_finish_reason":"tool_calls",
                   "message":{"role":"assistant","content":"Hello","reasoning":"Thinking",
                     "tool_calls":[{"id":"call_1","type":"function","function":{"name":"read_file","arguments":"{\"file_path\":\"a.txt\"}"}}]}}]})"),
    };
}

// The terminal event brings an empty output, so the response's output must come from the
// output_item.done events; the encrypted_content of the reasoning item, for one, is in no other
// event. The arguments arrive again in full in arguments.done and in the finished item, yet the
// count stays at the 25 bytes that came as deltas.
StreamFixture responsesFixture()
{
    return {
        "OpenAI Responses",
        AIProviderRequestFormat::openAIResponses,
        {
            {"response.created", R"({"type":"response.created","response":{"id":"resp_1","status":"in_progress","output":[]}})"},
            {"response.output_item.added", R"({"type":"response.output_item.added","output_index":0,"item":{"type":"reasoning","id":"rs_1","summary":[]}})"},
            {"response.reasoning_summary_text.delta", R"({"type":"response.reasoning_summary_text.delta","output_index":0,"summary_index":0,"delta":"Planning"})"},
            {"response.output_item.done", R"({"type":"response.output_item.done","output_index":0,"item":{"type":"reasoning","id":"rs_1","summary":[{"type":"summary_text","text":"Planning"}],"encrypted_content":"enc-1"}})"},
            {"response.output_item.added", R"({"type":"response.output_item.added","output_index":1,"item":{"type":"message","id":"msg_1","role":"assistant","content":[]}})"},
            {"response.output_text.delta", R"({"type":"response.output_text.delta","output_index":1,"content_index":0,"delta":"Hello"})"},
            {"response.output_item.done", R"({"type":"response.output_item.done","output_index":1,"item":{"type":"message","id":"msg_1","role":"assistant","status":"completed","content":[{"type":"output_text","text":"Hello","annotations":[]}]}})"},
            {"response.output_item.added", R"({"type":"response.output_item.added","output_index":2,"item":{"type":"function_call","id":"fc_1","call_id":"call_1","name":"read_file","arguments":""}})"},
            {"response.function_call_arguments.delta", R"({"type":"response.function_call_arguments.delta","output_index":2,"delta":"{\"file_path\":\"README.md\"}"})"},
            {"response.function_call_arguments.done", R"({"type":"response.function_call_arguments.done","output_index":2,"arguments":"{\"file_path\":\"README.md\"}"})"},
            {"response.output_item.done", R"({"type":"response.output_item.done","output_index":2,"item":{"type":"function_call","id":"fc_1","call_id":"call_1","name":"read_file","arguments":"{\"file_path\":\"README.md\"}","status":"completed"}})"},
            {"response.completed", R"({"type":"response.completed","response":{"id":"resp_1","status":"completed","model":"gpt-6-sol","output":[],"usage":{"input_tokens":1000,"input_tokens_details":{"cached_tokens":800},"output_tokens":50,"output_tokens_details":{"reasoning_tokens":10}}}})"},
        },
        texts({"thinking: Planning", "response: Hello", "tool 2 read_file path=- pattern=- bytes=0",
               "tool 2 read_file path=README.md pattern=- bytes=25",
               "tool 2 read_file path=README.md pattern=- bytes=25 complete"}),
        streamJson(R"({"id":"resp_1","status":"completed","model":"gpt-6-sol",
                 "usage":{"input_tokens":1000,"input_tokens_details":{"cached_tokens":800},"output_tokens":50,"output_tokens_details":{"reasoning_tokens":10}},
                 "output":[{"type":"reasoning","id":"rs_1","summary":[{"type":"summary_text","text":"Planning"}],"encrypted_content":"enc-1"},
                           {"type":"message","id":"msg_1","role":"assistant","status":"completed","content":[{"type":"output_text","text":"Hello","annotations":[]}]},
                           {"type":"function_call","id":"fc_1","call_id":"call_1","name":"read_file","arguments":"{\"file_path\":\"README.md\"}","status":"completed"}]})"),
    };
}

// The tests that loop over fixtures take them from here, so a new fixture has to be added to this
// list to be run.
std::vector<StreamFixture> allFixtures()
{
    return {anthropicFixture(), chatCompletionsFixture(), responsesFixture()};
}

// Checks one run against its fixture. The failure is compared first, so that a broken run shows
// its reason and not just a missing response.
void expectOutcome(const StreamOutcome& outcome, const StreamFixture& fixture)
{
    EXPECT_EQ(outcome.failure, QString());
    EXPECT_EQ(updatesOf(outcome), fixture.expectedUpdates);
    // In a helper this assertion returns only from the helper, so the calling test goes on with
    // its next check.
    ASSERT_TRUE(outcome.response.has_value());
    EXPECT_EQ(*outcome.response, fixture.expectedResponse) << outcome.response->dump();
}

// Where the last event's data ends: a body cut before this lost part of its final event.
qsizetype endOfFinalData(const QByteArray& body)
{
    // Steps back over the line ends that close the last event. A body of "data: [DONE]\n\n" has 14
    // bytes and gives 12; the test for end > 0 keeps a body that is empty or all line ends from
    // being read before its start.
    qsizetype end = body.size();
    while (end > 0 && (body[end - 1] == '\n' || body[end - 1] == '\r'))
        --end;
    return end;
}

} // namespace

// Each format's stream, in every framing, gives the expected live updates
// and assembled response whole, in single bytes and in 64-byte chunks; cut
// into two chunks at every byte position it gives the very same events, so
// the accumulator, which sees only events, makes the same of it.
TEST(StreamStates, RecordedStreamsAssembleAtEveryChunkBoundaryInEveryFraming)
{
    // Declared ahead of the loops so that it captures the log of every run below, which must be
    // empty at the end: a well-formed stream gives no reason to log.
    testsupport::ScopedCapturingLogger logger;
    for (const StreamFixture& fixture : allFixtures()) {
        for (const Framing framing : allFramings) {
            SCOPED_TRACE(std::string(fixture.description) + ", " + framingName(framing));
            const QByteArray body = render(fixture.events, framing);
            expectOutcome(runStream(fixture.format, body), fixture);
            // Chunks of one byte split each line end of two bytes, each field name and the bytes
            // of any character longer than one byte.
            expectOutcome(runStream(fixture.format, chunksOf(body, 1)), fixture);
            expectOutcome(runStream(fixture.format, chunksOf(body, 64)), fixture);

            // The events of the uncut body are the reference for all cuts.
            const std::vector<Event> wholeEvents = decodeChunks({body});
            // Without this check the comparison below could pass with both sides lacking the same
            // events.
            ASSERT_EQ(wholeEvents.size(), fixture.events.size());
            // Both ends are included, so the boundary also falls before the first byte and after
            // the last.
            for (qsizetype cut = 0; cut <= body.size(); ++cut)
                ASSERT_EQ(decodeChunks(chunksAt(body, {cut})), wholeEvents) << "cut at " << cut;
        }
    }
    EXPECT_TRUE(logger->events().isEmpty());
}

// A body that ends anywhere before its format's final event is complete is a
// failure, never a success with part of the answer; cut between two events,
// it is an incomplete response.
TEST(StreamStates, AStreamCutBeforeItsFinalEventFails)
{
    for (const StreamFixture& fixture : allFixtures()) {
        SCOPED_TRACE(fixture.description);
        // One framing is enough here, and it has to be this one: the check for a cut between
        // events looks for two line feeds.
        const QByteArray body = render(fixture.events, Framing::lineFeeds);
        const qsizetype finalDataEnd = endOfFinalData(body);
        // Every prefix is run from its beginning, so the work grows with the square of the body's
        // length; long fixtures make this test slow.
        for (qsizetype length = 0; length <= body.size(); ++length) {
            const StreamOutcome outcome = runStream(fixture.format, body.first(length));
            // From here on only closing line ends are lost. The decoder still delivers the last
            // event when the body ends, so the response must be whole.
            if (length >= finalDataEnd) {
                EXPECT_EQ(outcome.response, fixture.expectedResponse) << "length " << length;
                continue;
            }
            ASSERT_FALSE(outcome.response.has_value()) << "a stream cut at " << length << " succeeded";
            // A body of length 0 counts as a cut between events as well. Inside an event the
            // failure depends on where the cut falls, so there the test only requires that no
            // response is given.
            const bool cutBetweenEvents = length == 0 || body.first(length).endsWith("\n\n");
            if (cutBetweenEvents) {
                EXPECT_EQ(outcome.failure, incomplete) << "length " << length;
            }
        }
    }
}

TEST(StreamStates, AnthropicEventsThatChangeNothing)
{
    // Between start and stop come a ping, an unknown type, an event without a type, a block start
    // without an index, a delta of unknown type and a message_delta holding only nulls. None may
    // throw, since providers add event types over time, and none may leave a trace in the
    // response.
    const StreamOutcome outcome = runEvents(AIProviderRequestFormat::anthropicMessages, {
        R"({"type":"message_start","message":{"id":"m1","role":"assistant","stop_reason":"end_turn"}})",
        R"({"type":"ping"})",
        R"({"type":"some_new_event","index":0})",
        R"({"index":0,"content_block":{"type":"text","text":"untyped"}})",
        R"({"type":"content_block_start","content_block":{"type":"text","text":"no index"}})",
        R"({"type":"content_block_delta","index":0,"delta":{"type":"citations_delta","citation":{}}})",
        R"({"type":"message_delta","delta":{"stop_reason":null},"usage":{"output_tokens":null}})",
        R"({"type":"message_stop"})",
    });
    EXPECT_TRUE(outcome.updates.empty());
    // The null stop_reason has not replaced the "end_turn" of message_start, and the null
    // output_tokens has not created a usage member. The content is an empty array although the
    // message came without one.
    EXPECT_EQ(outcome.response, streamJson(R"({"id":"m1","type":"message","role":"assistant","stop_reason":"end_turn","content":[]})"));
}

TEST(StreamStates, AnthropicBlocksKeepWhatTheyStartedWith)
{
    testsupport::ScopedCapturingLogger logger;
    // Block 0 is never started by an event; it comes from the content of message_start. Blocks 1
    // to 4 each have a start of their own, and block 5 has none.
    const StreamOutcome outcome = runEvents(AIProviderRequestFormat::anthropicMessages, {
        R"({"type":"message_start","message":{"id":"m1","content":[{"type":"text","text":"from start"}]}})",
        // Text inside a block's start is in the block but never live.
        R"({"type":"content_block_start","index":1,"content_block":{"type":"text","text":"Pre"}})",
        R"({"type":"content_block_delta","index":1,"delta":{"type":"text_delta","text":"fix"}})",
        // A tool call without argument pieces keeps its starting input.
        R"({"type":"content_block_start","index":2,"content_block":{"type":"tool_use","id":"t2","name":"list","input":{"k":1}}})",
        R"({"type":"content_block_stop","index":2})",
        // Arguments cut off mid-object leave the starting input, logged once.
        R"({"type":"content_block_start","index":3,"content_block":{"type":"tool_use","id":"t3","name":"write_file","input":{}}})",
        R"({"type":"content_block_delta","index":3,"delta":{"type":"input_json_delta","partial_json":"{\"file_path\":\"a.txt\",\"content\":\"abc"}})",
        R"({"type":"content_block_stop","index":3})",
        // Argument text of a block that is no tool call is never read into it.
        R"({"type":"content_block_start","index":4,"content_block":{"type":"server_tool_use","id":"s4","input":{}}})",
        R"({"type":"content_block_delta","index":4,"delta":{"type":"input_json_delta","partial_json":"{\"q\":1}"}})",
        R"({"type":"content_block_stop","index":4})",
        // A piece for a block that never started makes a text block.
        R"({"type":"content_block_delta","index":5,"delta":{"type":"text_delta","text":"!"}})",
        R"({"type":"message_stop"})",
    });
    EXPECT_EQ(outcome.failure, QString());
    // The live text is "fix" and then "fix!", as neither "from start" nor "Pre" arrived as a
    // piece. Tool 3 shows its path at 35 bytes even though its arguments never become valid JSON,
    // because the path is read from the partial text. The server_tool_use block makes no update at
    // all.
    EXPECT_EQ(updatesOf(outcome), texts({"response: fix", "tool 2 list path=- pattern=- bytes=0",
                                         "tool 2 list path=- pattern=- bytes=0 complete",
                                         "tool 3 write_file path=- pattern=- bytes=0",
                                         "tool 3 write_file path=a.txt pattern=- bytes=35",
                                         "tool 3 write_file path=a.txt pattern=- bytes=35 complete", "response: fix!"}));
    // Block 3 falls back to the empty input it started with and does not take over the path seen
    // in the live updates. Blocks 2 and 4 also end with their starting input.
    EXPECT_EQ(outcome.response, streamJson(R"({"id":"m1","type":"message","role":"assistant","content":[
        {"type":"text","text":"from start"},
        {"type":"text","text":"Prefix"},
        {"type":"tool_use","id":"t2","name":"list","input":{"k":1}},
        {"type":"tool_use","id":"t3","name":"write_file","input":{}},
        {"type":"server_tool_use","id":"s4","input":{}},
        {"type":"text","text":"!"}]})"));

    const auto events = logger->eventsWithAction(QStringLiteral("parse_streamed_tool_arguments"));
    // Exactly one entry is expected: block 2 had no argument text to parse, and that of block 4 is
    // never parsed because the block is no tool_use. The assertion also protects the front() calls
    // below.
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.front().level, VidivLogLevel::error);
    EXPECT_EQ(events.front().message, QStringLiteral("Accumulated tool-argument JSON failed to parse; tool_use block left without input"));
    // Field values are compared as strings, the block index too.
    EXPECT_EQ(events.front().field(QStringLiteral("block_index")), QStringLiteral("3"));
    EXPECT_EQ(events.front().field(QStringLiteral("tool_name")), QStringLiteral("write_file"));
    EXPECT_EQ(events.front().field(QStringLiteral("json_prefix")), QStringLiteral("{\"file_path\":\"a.txt\",\"content\":\"abc"));
}

// Pieces go to the text of their own block and kind, also after a block
// started again at the same index, and a copy or a moved state writes only
// its own blocks.
TEST(StreamStates, AnthropicPiecesGoToTheirOwnBlock)
{
    using PieceKind = AnthropicState::PieceKind;
    // Reads the content back out of the assembled message, so the checks see what a caller gets.
    // It takes the state as const and can therefore be used between pieces without changing it.
    const auto contentOf = [](const AnthropicState& state) { return JsonText::parse(state.assembledMessage())["content"]; };
    AnthropicState state;
    // No block was started at index 0; the text piece creates one with type "text".
    state.applyPiece(0, PieceKind::text, "Old");
    // Copied while block 0 is still receiving text, so both states have to carry on from "Old"
    // independently.
    AnthropicState copy = state;
    state.applyPiece(0, PieceKind::text, " text");
    // A thinking piece for a text block goes into a thinking member beside the text. The "!" after
    // it must still continue the text and not the thinking.
    state.applyPiece(0, PieceKind::thinking, "hm");
    state.applyPiece(0, PieceKind::text, "!");
    // A signature piece creates a block as well, but one without a type, as the expected
    // {"signature":"sig"} shows.
    state.applyPiece(1, PieceKind::signature, "sig");
    // Written after the original has gone on: if the two shared their text, " text" or "!" would
    // turn up in the copy, or " copy" in the original.
    copy.applyPiece(0, PieceKind::text, " copy");
    EXPECT_EQ(contentOf(state), streamJson(R"([{"type":"text","text":"Old text!","thinking":"hm"},{"signature":"sig"}])"));
    EXPECT_EQ(contentOf(copy), streamJson(R"([{"type":"text","text":"Old copy"}])"));

    // Starting index 0 again discards the whole former block, thinking included, while block 1
    // keeps its place and its signature.
    state.startBlock(StreamEventParser::parse(R"({"type":"text","text":"New"})"), 0);
    state.applyPiece(0, PieceKind::text, " start");
    // Another piece follows the move, because a state that referred to its own members by address
    // would write to the wrong place then. The moved-from state is not used again.
    AnthropicState moved = std::move(state);
    moved.applyPiece(0, PieceKind::text, ".");
    EXPECT_EQ(contentOf(moved), streamJson(R"([{"type":"text","text":"New start."},{"signature":"sig"}])"));
}

// A block's text lies in the live text of its kind while its pieces follow
// one another there. Pieces of two blocks of one kind taking turns, a block
// started again at its index, text a block started with, and a copy each
// still give every block its own text and the live texts every piece in order.
TEST(StreamStates, AnthropicBlocksAndLiveTextsAgreeWhereverPiecesGo)
{
    using PieceKind = AnthropicState::PieceKind;
    const auto contentOf = [](const AnthropicState& state) { return JsonText::parse(state.assembledMessage())["content"]; };
    // The pieces are single letters, so the expected strings show directly which piece went where
    // and in what order.
    AnthropicState state;
    // Blocks 0 and 1 take turns, so neither has its text in one stretch of the live text "abcd";
    // block 0 must still read "ac" and block 1 "bd".
    state.applyPiece(0, PieceKind::text, "a");
    state.applyPiece(1, PieceKind::text, "b");
    state.applyPiece(0, PieceKind::text, "c");
    state.applyPiece(1, PieceKind::text, "d");
    state.applyPiece(2, PieceKind::thinking, "t");
    // Block 0 takes up its text again after a piece of thinking, and block 2 does the same after
    // this piece of text. Thinking and text are collected separately, so neither interrupts the
    // other.
    state.applyPiece(0, PieceKind::text, "e");
    state.applyPiece(2, PieceKind::thinking, "u");
    // The restart empties block 1, but "bd" stays in the live text: what was shown to the user is
    // not taken back.
    state.startBlock(StreamEventParser::parse(R"({"type":"text","text":""})"), 1);
    state.applyPiece(1, PieceKind::text, "f");
    // "Had " belongs to the block but was never a piece, so the block ends as "Had v" while the
    // live thinking only gains the "v".
    state.startBlock(StreamEventParser::parse(R"({"type":"thinking","thinking":"Had "})"), 3);
    state.applyPiece(3, PieceKind::thinking, "v");
    // An empty piece adds nothing to the live text, yet it creates block 4, which appears in the
    // response with an empty text.
    state.applyPiece(4, PieceKind::text, "");
    // The copy is taken when block 1 holds "f" and block 3 "Had v"; the pieces after it extend
    // those texts differently in the two states.
    AnthropicState copy = state;
    state.applyPiece(1, PieceKind::text, "g");
    copy.applyPiece(1, PieceKind::text, "h");
    copy.applyPiece(3, PieceKind::thinking, "w");

    // All text pieces in the order they came, whatever their block: a, b, c, d, e, f and then g.
    // Of these, block 0 has "ace" and block 1, after its restart, "fg".
    EXPECT_EQ(state.visibleText().text(), QStringLiteral("abcdefg"));
    EXPECT_EQ(state.thinkingText().text(), QStringLiteral("tuv"));
    EXPECT_EQ(contentOf(state), streamJson(R"([{"type":"text","text":"ace"},{"type":"text","text":"fg"},{"thinking":"tu"},
                                         {"type":"thinking","thinking":"Had v"},{"type":"text","text":""}])"));
    // The copy differs only in its last letters: "h" where the original has "g", and a "w" that
    // the original's thinking must not contain.
    EXPECT_EQ(copy.visibleText().text(), QStringLiteral("abcdefh"));
    EXPECT_EQ(copy.thinkingText().text(), QStringLiteral("tuvw"));
    EXPECT_EQ(contentOf(copy), streamJson(R"([{"type":"text","text":"ace"},{"type":"text","text":"fh"},{"thinking":"tu"},
                                        {"type":"thinking","thinking":"Had vw"},{"type":"text","text":""}])"));
}

// Two tool calls taking turns: each update is the progress of the call its
// piece went to, whatever the one before was.
TEST(StreamStates, AnthropicToolCallsTakingTurnsEachReportTheirOwnProgress)
{
    // The pieces alternate between index 0 and 1, so progress kept for only one current call would
    // mix up the two. Both stops come at the end, when both calls have been open together for the
    // whole stream.
    const StreamOutcome outcome = runEvents(AIProviderRequestFormat::anthropicMessages, {
        R"({"type":"message_start","message":{"id":"m1"}})",
        R"({"type":"content_block_start","index":0,"content_block":{"type":"tool_use","id":"t0","name":"read_file","input":{}}})",
        R"({"type":"content_block_start","index":1,"content_block":{"type":"tool_use","id":"t1","name":"grep","input":{}}})",
        R"({"type":"content_block_delta","index":0,"delta":{"type":"input_json_delta","partial_json":"{\"file_path\":\"a.c\","}})",
        R"({"type":"content_block_delta","index":1,"delta":{"type":"input_json_delta","partial_json":"{\"pattern\":\"x\"}"}})",
        R"({"type":"content_block_delta","index":0,"delta":{"type":"input_json_delta","partial_json":"\"n\":1}"}})",
        R"({"type":"content_block_delta","index":1,"delta":{"type":"input_json_delta","partial_json":""}})",
        R"({"type":"content_block_stop","index":0})",
        R"({"type":"content_block_stop","index":1})",
        R"({"type":"message_stop"})",
    });
    EXPECT_EQ(outcome.failure, QString());
    // Call 0 has 19 bytes after {"file_path":"a.c", and 25 after the 6 bytes of its second piece;
    // call 1 stays at 15. The empty piece for call 1 still makes an update, which is why its line
    // with 15 bytes appears twice before the complete one.
    EXPECT_EQ(updatesOf(outcome), texts({"tool 0 read_file path=- pattern=- bytes=0", "tool 1 grep path=- pattern=- bytes=0",
                                         "tool 0 read_file path=a.c pattern=- bytes=19",
                                         "tool 1 grep path=- pattern=x bytes=15",
                                         "tool 0 read_file path=a.c pattern=- bytes=25",
                                         "tool 1 grep path=- pattern=x bytes=15",
                                         "tool 0 read_file path=a.c pattern=- bytes=25 complete",
                                         "tool 1 grep path=- pattern=x bytes=15 complete"}));
}

TEST(StreamStates, AnthropicPathsAreLookedForOnlyInTheFirstArgumentBytes)
{
    // Long enough to push the file_path key beyond the part of the arguments that is searched for
    // live values.
    const std::string filler(2100, 'x');
    const StreamOutcome outcome = runEvents(AIProviderRequestFormat::anthropicMessages, {
        R"({"type":"message_start","message":{"id":"m1"}})",
        R"({"type":"content_block_start","index":0,"content_block":{"type":"tool_use","id":"t","name":"grep","input":{}}})",
        R"({"type":"content_block_delta","index":0,"delta":{"type":"input_json_delta","partial_json":"{\"pattern\":\"a\\\\d\","}})",
        R"({"type":"content_block_delta","index":0,"delta":{"type":"input_json_delta","partial_json":"\"content\":\")" + filler + R"(\","}})",
        R"({"type":"content_block_delta","index":0,"delta":{"type":"input_json_delta","partial_json":"\"file_path\":\"late.txt\"}"}})",
        R"({"type":"content_block_stop","index":0})",
        R"({"type":"message_stop"})",
    });
    // The first piece has 18 bytes and holds the pattern, whose JSON escape is decoded to a single
    // backslash. The second adds 2113 bytes, so file_path begins only after byte 2131 and is never
    // shown, not even when the block is complete. The pattern, once found, stays in all later
    // updates.
    EXPECT_EQ(updatesOf(outcome), texts({"tool 0 grep path=- pattern=- bytes=0", "tool 0 grep path=- pattern=a\\d bytes=18",
                                         "tool 0 grep path=- pattern=a\\d bytes=2131",
                                         "tool 0 grep path=- pattern=a\\d bytes=2154",
                                         "tool 0 grep path=- pattern=a\\d bytes=2154 complete"}));
    ASSERT_TRUE(outcome.response.has_value());
    // The limit concerns the live updates only; the response is made from the arguments in full.
    EXPECT_EQ((*outcome.response)["content"][0]["input"]["file_path"], "late.txt");
}

TEST(StreamStates, AnthropicUsageMergesAndAStreamWithoutAMessageFails)
{
    // The usage of message_delta is merged member by member: output_tokens becomes 9, and the null
    // leaves input_tokens at 7. Replacing the whole object would lose the input count.
    const StreamOutcome merged = runEvents(AIProviderRequestFormat::anthropicMessages, {
        R"({"type":"message_start","message":{"id":"m","usage":{"input_tokens":7,"output_tokens":1}}})",
        R"({"type":"message_delta","delta":{"stop_reason":"end_turn"},"usage":{"output_tokens":9,"input_tokens":null}})",
        R"({"type":"message_stop"})",
    });
    ASSERT_TRUE(merged.response.has_value());
    EXPECT_EQ((*merged.response)["usage"], streamJson(R"({"input_tokens":7,"output_tokens":9})"));

    // A message_delta does not stand in for message_start. The stream reaches its final event, but
    // there is no message to return, so it fails like one that was cut off.
    const StreamOutcome empty = runEvents(AIProviderRequestFormat::anthropicMessages, {
        R"({"type":"ping"})",
        R"({"type":"message_delta","delta":{"stop_reason":"end_turn"}})",
        R"({"type":"message_stop"})",
    });
    EXPECT_EQ(empty.failure, incomplete);

    // The text shown before the error stays among the updates; the piece after it must not appear,
    // as the error ends the run.
    const StreamOutcome failed = runEvents(AIProviderRequestFormat::anthropicMessages, {
        R"({"type":"message_start","message":{"id":"m"}})",
        R"({"type":"content_block_start","index":0,"content_block":{"type":"text","text":""}})",
        R"({"type":"content_block_delta","index":0,"delta":{"type":"text_delta","text":"Hi"}})",
        R"({"type":"error","error":{"type":"overloaded_error","message":"Overloaded"}})",
        R"({"type":"content_block_delta","index":0,"delta":{"type":"text_delta","text":" there"}})",
    });
    EXPECT_EQ(updatesOf(failed), texts({"response: Hi"}));
    EXPECT_EQ(failed.failure, QStringLiteral("provider_stream_error: Overloaded"));
}

TEST(StreamStates, ChatCompletionChunksOfEveryShape)
{
    // The chunks vary what providers send differently: content as a string, a list of parts or
    // null, tool calls with an index as a string or with none, an unclosed argument text, and
    // choices that are no array. They share one stream so that merging is tested as well.
    const StreamOutcome outcome = runEvents(AIProviderRequestFormat::openAIChatCompletions, {
        R"({"id":"g1","model":"m","choices":[{"delta":{"reasoning":"R1","reasoning_content":"C1"}}]})",
        R"({"id":"g1","choices":[{"delta":{"reasoning_content":"C2","reasoning_details":[{"type":"reasoning.text","text":"d"},"skip"]}}]})",
        R"({"choices":[{"delta":{"content":[{"type":"text","text":"A"},{"type":"output_text","text":{"value":"B"}},{"type":"image_url","text":"no"},{"text":"C"}]}}]})",
        R"({"choices":[{"delta":{"content":null}}]})",
        R"({"choices":[{"delta":{"tool_calls":[{"id":"c1","function":{"name":"read","arguments":"{\"a\""}},{"id":"c2","function":{"name":"grep","arguments":""}}]}}]})",
        R"({"choices":[{"delta":{"tool_calls":[{"id":"other","function":{"name":"read","arguments":":1}"}},{"type":"custom","function":{"arguments":"{}"}}]}}]})",
        R"({"choices":[{"delta":{"tool_calls":[{"index":"5","id":"c5","function":{"name":"x","arguments":"[1,"}}]}}]})",
        R"({"choices":[],"usage":{"total_tokens":3},"system_fingerprint":null})",
        R"({"choices":"none","model":"m2"})",
        "[DONE]",
    });
    EXPECT_EQ(outcome.failure, QString());
    // The live thinking grows by "reasoning" when a chunk has it, else by "reasoning_content".
    EXPECT_EQ(updatesOf(outcome), texts({"thinking: R1", "thinking: R1C2", "response: ABC"}));
    // Tool calls without an index are matched by their position in the chunk. The second chunk
    // thus continues c1 and c2: the first id is kept, the names are joined to "readread", the
    // arguments to {"a":1}, and the later type "custom" replaces the default "function". Index 5
    // comes third, without a gap before it, and its unclosed "[1," is kept as text. The last chunk
    // still updates the model, though its choices are ignored.
    EXPECT_EQ(outcome.response, streamJson(R"({"id":"g1","model":"m2","usage":{"total_tokens":3},"choices":[{"index":0,
        "finish_reason":null,"native_finish_reason":null,
        "message":{"role":"assistant","content":"ABC","reasoning":"R1","reasoning_content":"C1C2",
          "reasoning_details":[{"type":"reasoning.text","text":"d"}],
          "tool_calls":[{"id":"c1","type":"function","function":{"name":"readread","arguments":"{\"a\":1}"}},
                        {"id":"c2","type":"custom","function":{"name":"grep","arguments":"{}"}},
                        {"id":"c5","type":"function","function":{"name":"x","arguments":"[1,"}}]}}]})"));
}

TEST(StreamStates, ChatCompletionsEdgeEnds)
{
    // A chunk with an id and a role is enough for a response; the content that never came is an
    // empty string and the finish reasons are null.
    const StreamOutcome idOnly = runEvents(AIProviderRequestFormat::openAIChatCompletions, {
        R"({"id":"g","object":"chat.completion.chunk","choices":[{"delta":{"role":"assistant"}}]})",
        "[DONE]",
    });
    EXPECT_EQ(idOnly.response, streamJson(R"({"id":"g","object":"chat.completion.chunk","choices":[{"index":0,
        "message":{"role":"assistant","content":""},"finish_reason":null,"native_finish_reason":null}]})"));

    // Reasoning without an id or any content is not enough: [DONE] arrives, but the run fails as
    // incomplete.
    const StreamOutcome reasoningOnly = runEvents(AIProviderRequestFormat::openAIChatCompletions, {
        R"({"choices":[{"delta":{"reasoning":"thinking only"}}]})",
        "[DONE]",
    });
    EXPECT_EQ(reasoningOnly.failure, incomplete);

    // In this format the presence of an error member counts, even a null one. It holds no message,
    // so the general sentence is used, and the content of the same chunk can't save the run.
    const StreamOutcome nullError = runEvents(AIProviderRequestFormat::openAIChatCompletions, {
        R"({"id":"g","choices":[{"delta":{"content":"Hi"}}]})",
        R"({"id":"g","error":null,"choices":[{"delta":{"content":"!"}}]})",
        "[DONE]",
    });
    EXPECT_EQ(nullError.failure, QStringLiteral("provider_stream_error: The AI provider reported a streaming error."));

    // The error is recognised without a "type":"error" beside it, and its message is passed on
    // without the code.
    const StreamOutcome upstream = runEvents(AIProviderRequestFormat::openAIChatCompletions, {
        R"({"error":{"message":"upstream failed","code":502}})",
    });
    EXPECT_EQ(upstream.failure, QStringLiteral("provider_stream_error: upstream failed"));
}

TEST(StreamStates, ResponsesTextSectionsAndReasoningParts)
{
    // Covers how the live texts are divided: by summary_index within one item, by output_index
    // between items, and with an index given as a string. It ends with response.done, which counts
    // as a final event too.
    const StreamOutcome outcome = runEvents(AIProviderRequestFormat::openAIResponses, {
        R"({"type":"response.reasoning_summary_text.delta","output_index":0,"summary_index":0,"delta":"Plan"})",
        R"({"type":"response.reasoning_summary_text.delta","output_index":0,"summary_index":0,"delta":" A"})",
        R"({"type":"response.reasoning_summary_text.delta","output_index":0,"summary_index":1,"delta":"Plan B"})",
        R"({"type":"response.reasoning_text.delta","output_index":"1","delta":"raw"})",
        R"({"type":"response.reasoning_text.delta","output_index":1,"content_index":0,"delta":" more"})",
        R"({"type":"response.output_text.delta","output_index":2,"delta":"First"})",
        R"({"type":"response.output_text.delta","output_index":2,"delta":" item."})",
        R"({"type":"response.output_text.delta","output_index":3,"delta":""})",
        R"({"type":"response.output_text.delta","output_index":3,"delta":"Second."})",
        R"({"type":"response.output_text.delta","output_index":4})",
        R"({"type":"response.output_text.delta","output_index":5,"delta":"Third."})",
        R"({"delta":"no type"})",
        R"({"type":"response.done","response":{"id":"r","status":"completed","output":[{"type":"message"}]}})",
    });
    // A blank line is put in when the part changes, never at the very start. "Plan" and " A" share
    // summary_index 0 and are joined directly; "Plan B" with index 1 comes after a separator. The
    // "1" given as a string and the number 1 are the same item, so " more" follows "raw" at once.
    // The event without a delta and the one without a type make no update.
    EXPECT_EQ(updatesOf(outcome), texts({"thinking: Plan", "thinking: Plan A", "thinking: Plan A\n\nPlan B",
                                         "thinking: Plan A\n\nPlan B\n\nraw", "thinking: Plan A\n\nPlan B\n\nraw more",
                                         "response: First", "response: First item.",
                                         // An empty first piece made item 3 current without a separator.
                                         "response: First item.Second.",
                                         "response: First item.Second.\n\nThird."}));
    // Without finished items the terminal response keeps its own output.
    EXPECT_EQ(outcome.response, streamJson(R"({"id":"r","status":"completed","output":[{"type":"message"}]})"));
}

TEST(StreamStates, ResponsesToolCallsStreamedOutOfOrder)
{
    // At 2100 bytes the filler alone exceeds the searched length, so both the path and the pattern
    // of item 1 lie behind it.
    const std::string filler(2100, 'x');
    const StreamOutcome outcome = runEvents(AIProviderRequestFormat::openAIResponses, {
        // Arguments before the item was announced: a stream without a name.
        R"({"type":"response.function_call_arguments.delta","output_index":0,"delta":"{\"file_path\":\"early.txt\""})",
        R"({"type":"response.output_item.done","output_index":0,"item":{"type":"function_call","name":"read_file","arguments":"{\"file_path\":\"early.txt\"}"}})",
        // A path that completes after the first 2048 bytes shows only once the item is done.
        R"({"type":"response.output_item.added","output_index":1,"item":{"type":"function_call","name":"grep"}})",
        R"({"type":"response.function_call_arguments.delta","output_index":1,"delta":"{\"content\":\")" + filler + R"(\","})",
        R"({"type":"response.function_call_arguments.delta","output_index":1,"delta":"\"file_path\":\"late.txt\",\"pattern\":\"p\"}"})",
        R"({"type":"response.function_call_arguments.done","output_index":1,"arguments":"ignored by progress"})",
        R"({"type":"response.output_item.done","output_index":1,"item":{"type":"function_call","name":"grep","arguments":"{\"file_path\":\"late.txt\",\"pattern\":\"p\"}"}})",
        // Arguments that do not read as JSON leave the progress without a path.
        R"({"type":"response.output_item.done","output_index":2,"item":{"type":"function_call","name":"edit","arguments":"{broken"}})",
        R"({"type":"response.completed","response":{"id":"r","output":[]}})",
    });
    EXPECT_EQ(outcome.failure, QString());
    // The count covers only bytes that came as deltas. Item 0 stays at 24 although its finished
    // arguments have 25, and item 2, which had no deltas, ends at 0. For item 1 the pieces have
    // 2114 and 37 bytes, together 2151, and its path and pattern are then taken from the finished
    // item. The two spaces after "tool 0" enclose the empty name.
    EXPECT_EQ(updatesOf(outcome), texts({"tool 0  path=early.txt pattern=- bytes=24",
                                         "tool 0 read_file path=early.txt pattern=- bytes=24 complete",
                                         "tool 1 grep path=- pattern=- bytes=0",
                                         "tool 1 grep path=- pattern=- bytes=2114",
                                         "tool 1 grep path=- pattern=- bytes=2151",
                                         "tool 1 grep path=late.txt pattern=p bytes=2151 complete",
                                         "tool 2 edit path=- pattern=- bytes=0 complete"}));
    ASSERT_TRUE(outcome.response.has_value());
    // The terminal response has an empty output, so these three are the finished items.
    EXPECT_EQ((*outcome.response)["output"].size(), 3u);
    // Arguments that can't be read as JSON are handed on unchanged, as they are a string in this
    // format.
    EXPECT_EQ((*outcome.response)["output"][2]["arguments"], "{broken");
}

TEST(StreamStates, ResponsesTerminalEvents)
{
    // A failed response is still a complete one: the stream closes properly and the caller gets
    // the object with its status and error. The partial text is not added to it.
    const StreamOutcome failed = runEvents(AIProviderRequestFormat::openAIResponses, {
        R"({"type":"response.output_text.delta","output_index":0,"delta":"partial"})",
        R"({"type":"response.failed","response":{"id":"r","status":"failed","error":{"code":"server_error","message":"oops"}}})",
    });
    EXPECT_EQ(failed.response, streamJson(R"({"id":"r","status":"failed","error":{"code":"server_error","message":"oops"}})"));

    // A final event without a response object leaves nothing to return, however much text was
    // streamed before it.
    const StreamOutcome withoutResponse = runEvents(AIProviderRequestFormat::openAIResponses, {
        R"({"type":"response.output_text.delta","output_index":0,"delta":"text"})",
        R"({"type":"response.completed"})",
    });
    EXPECT_EQ(withoutResponse.failure, incomplete);

    // A response that is no object does not overwrite the one an earlier terminal event brought.
    const StreamOutcome earlierResponse = runEvents(AIProviderRequestFormat::openAIResponses, {
        R"({"type":"response.incomplete","response":{"id":"r","status":"incomplete"}})",
        R"({"type":"response.completed","response":"not an object"})",
    });
    EXPECT_EQ(earlierResponse.response, streamJson(R"({"id":"r","status":"incomplete"})"));

    // The finished items stand for the terminal response's output, whether
    // they finished before it or after; its other members stay, null ones too.
    const std::string item = R"({"type":"message","id":"m","content":[{"type":"output_text","text":"hi"}]})";
    const std::string itemDone = R"({"type":"response.output_item.done","output_index":0,"item":)" + item + "}";
    const std::string completed =
        R"({"type":"response.completed","response":{"id":"r","error":null,"output":[{"type":"message","id":"stale"}]}})";
    // In the second round the item arrives after the terminal event, so the output must not be
    // fixed as soon as that event is read. Both rounds expect the same result, with the stale item
    // gone.
    for (const bool itemFirst : {true, false}) {
        SCOPED_TRACE(itemFirst ? "item first" : "terminal first");
        const StreamOutcome withItems = runEvents(AIProviderRequestFormat::openAIResponses,
                                                  itemFirst ? std::vector{itemDone, completed} : std::vector{completed, itemDone});
        // The joined string is a temporary, but it lives until the end of the full expression, so
        // the pointer stays valid while it is parsed.
        EXPECT_EQ(withItems.response, streamJson((R"({"id":"r","error":null,"output":[)" + item + "]}").c_str()));
    }

    // The response of response.created is still in progress and must not be returned as the answer
    // when the stream ends early.
    const StreamOutcome noTerminal = runEvents(AIProviderRequestFormat::openAIResponses, {
        R"({"type":"response.created","response":{"id":"r","status":"in_progress"}})",
        R"({"type":"response.output_text.delta","output_index":0,"delta":"lots of text"})",
    });
    EXPECT_EQ(noTerminal.failure, incomplete);

    // The message stands at the top level of the event, with no error object around it.
    const StreamOutcome errorEvent = runEvents(AIProviderRequestFormat::openAIResponses, {
        R"({"type":"error","message":"boom"})",
    });
    EXPECT_EQ(errorEvent.failure, QStringLiteral("provider_stream_error: boom"));
}
