/*
 * Runs streamed provider events through the decoder and accumulator twice, as written and with one
 * key escaped, and expects the same failure, live updates and assembled response from both runs.
 * deltaCases supplies complete events and failureCases malformed ones; outcomeOf adds the closing
 * event of the format and hands the texts to runEvents. The last test starts from a rendered body
 * instead: runThroughViews pushes it in pieces, drains the decoder after each piece, and its
 * outcome is compared with that of the whole body.
 */
#include "StreamDecoding/StreamTesting.h"

#include "CapturingLogger.h"

#include <gtest/gtest.h>

using namespace duzudevi;
using namespace streamtesting;

namespace {

// Has to equal the text that StreamOutcome::failure carries for a JSON error, since the
// malformed-event test compares the two strings directly.
const QString jsonDecodeError = QStringLiteral("json_decode_error");

// Gives the text that closes a stream of the given format. Two of them are JSON events; the one
// for chat completions is the bare marker [DONE], which is not JSON and has no key that could be
// escaped.
std::string finalEvent(AIProviderRequestFormat format)
{
    // There is no default branch, so a compiler that checks enum switches can point here when a
    // format is added.
    switch (format) {
    case AIProviderRequestFormat::anthropicMessages: return R"({"type":"message_stop"})";
    case AIProviderRequestFormat::openAIChatCompletions: return "[DONE]";
    case AIProviderRequestFormat::openAIResponses: return R"({"type":"response.completed","response":{"id":"r"}})";
    }
    // Reached only with a value that none of the cases names; the closing event would then be an
    // empty text.
    return {};
}

// The same event with one key written with an escape: the full reader reads
// it as before, and the reader of the frequent events, which takes no
// escaped key, leaves it alone.
std::string forTheFullReader(AIProviderRequestFormat format, std::string event)
{
    const bool isChatCompletion = format == AIProviderRequestFormat::openAIChatCompletions;
    const std::string key = isChatCompletion ? R"("choices")" : R"("type")";
    const std::string escapedKey = isChatCompletion ? R"("ch\u006fices")" : R"("t\u0079pe")";
    // Only the first match is escaped. The quotes are part of the search, so a longer name that
    // merely contains the word is passed over. Where the delta comes before the outer type, the
    // first match is the type inside the delta, which is still an escaped key. Text without the
    // whole key, such as an event cut down to {"ty, comes back unchanged.
    if (const size_t position = event.find(key); position != std::string::npos)
        event.replace(position, key.size(), escapedKey);
    return event;
}

// The events, then the format's final event, through a decoder and an accumulator.
StreamOutcome outcomeOf(AIProviderRequestFormat format, const std::vector<std::string>& events, bool fullReaderOnly = false)
{
    // The events are copied, so the caller can pass the same list again for the other reader.
    std::vector<std::string> texts;
    for (const std::string& event : events)
        texts.push_back(fullReaderOnly ? forTheFullReader(format, event) : event);
    // The closing event is added as it stands in both runs, so the two differ only in the events
    // under test.
    texts.push_back(finalEvent(format));
    return runEvents(format, texts);
}

// The checks are not fatal, so a mismatch in one part still lets the others be reported. Two runs
// that fail alike must also agree on the updates they made before the failure.
void expectSameOutcome(const StreamOutcome& outcome, const StreamOutcome& fullReaderOutcome)
{
    EXPECT_EQ(outcome.failure, fullReaderOutcome.failure);
    EXPECT_EQ(outcome.updates, fullReaderOutcome.updates);
    EXPECT_EQ(outcome.response, fullReaderOutcome.response);
}

// Builds the expected entry for a change of the visible text. fromUtf16 without a length reads up
// to the first NUL, so a text that contains that character has to be put together from parts.
QString response(const char16_t* text)
{
    return QStringLiteral("response: ") + QString::fromUtf16(text);
}

// The counterpart for reasoning text. The label keeps the two kinds apart, so a piece that lands
// in the wrong one fails the comparison even when its characters are right.
QString thinking(const char16_t* text)
{
    return QStringLiteral("thinking: ") + QString::fromUtf16(text);
}

// A plain aggregate: the rows of deltaCases fill the members by position, so a change of their
// order has to be made in the rows as well.
struct DeltaCase {
    const char* description;
    AIProviderRequestFormat format;
    // Sent in this order within one run, so a later event can build on what an earlier one left.
    // The closing event is not listed, because outcomeOf adds it.
    std::vector<std::string> events;
    // The live updates, where the case names them; the full reader's outcome is compared in every case.
    std::optional<QStringList> updates;
};

// Text updates repeat all the text so far: "a" and then "b" are expected as a, then ab. An event
// that adds nothing has no entry, which is how a row shows that a piece is ignored. In the
// Messages row on indexes, "1", 1.0, 1e0 and -1 give an update, while null, 1.5 and a missing
// index give none. One chunk can also cause two updates, thinking before response, as the one with
// reasoning_content "rc" and content "!" does.
std::vector<DeltaCase> deltaCases()
{
    // Joined to the expected text with + because response() stops at the first NUL; with the
    // character inside its literal, the b that follows would be lost.
    const QString nul(QChar(u'\0'));
    // Tool updates count the decoded arguments in UTF-8 bytes: the first piece for write_file has
    // 27, two of them for the é, and the second adds 18, which gives 45. Invalid bytes are
    // replaced event by event, so \xC3 ending one piece and \xA9 starting the next become two
    // U+FFFD and not one é. In the Responses rows a new output_index or a new reasoning part puts
    // a blank line before its text, so the parts A and B read A\n\nB.
    return {
        {"Messages: escapes, surrogate pairs and characters of every length", AIProviderRequestFormat::anthropicMessages,
         {R"({"type":"content_block_delta","index":0,"delta":{"type":"text_delta","text":"say \"hi\"\\ \/ \b\f\n\r\t\u00e9\u20AC\ud83d\ude00"}})",
          "{\"type\":\"content_block_delta\",\"index\":0,\"delta\":{\"type\":\"text_delta\",\"text\":\" caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\"}}",
          R"({"type":"content_block_delta","index":0,"delta":{"type":"text_delta","text":"a\u0000b"}})"},
         QStringList{response(u"say \"hi\"\\ / \b\f\n\r\t\u00e9\u20AC\U0001F600"),
                     response(u"say \"hi\"\\ / \b\f\n\r\t\u00e9\u20AC\U0001F600 caf\u00e9 \u20AC \U0001F600"),
                     response(u"say \"hi\"\\ / \b\f\n\r\t\u00e9\u20AC\U0001F600 caf\u00e9 \u20AC \U0001F600a") + nul
                         + QStringLiteral("b")}},
        {"Messages: bytes that are not UTF-8 become U+FFFD", AIProviderRequestFormat::anthropicMessages,
         {"{\"type\":\"content_block_delta\",\"index\":0,\"delta\":{\"type\":\"text_delta\",\"text\":\"a\xFF\xC3\"}}",
          "{\"type\":\"content_block_delta\",\"index\":0,\"delta\":{\"type\":\"text_delta\",\"text\":\"\xA9z\"}}"},
         QStringList{response(u"a\uFFFD\uFFFD"), response(u"a\uFFFD\uFFFD\uFFFDz")}},
        {"Messages: thinking, signatures and tool arguments", AIProviderRequestFormat::anthropicMessages,
         {R"({"type":"content_block_start","index":2,"content_block":{"type":"tool_use","id":"t","name":"write_file","input":{}}})",
          R"({"type":"content_block_delta","index":1,"delta":{"type":"thinking_delta","thinking":"plan \u2014 \"a\""}})",
          R"({"type":"content_block_delta","index":1,"delta":{"type":"signature_delta","signature":"c2ln"}})",
          R"({"type":"content_block_delta","index":2,"delta":{"type":"input_json_delta","partial_json":"{\"file_path\": \"caf\u00e9.txt\", "}})",
          R"({"type":"content_block_delta","index":2,"delta":{"type":"input_json_delta","partial_json":"\"content\": \"a\\nb\"}"}})",
          R"({"type":"content_block_stop","index":2})"},
         QStringList{QStringLiteral("tool 2 write_file path=- pattern=- bytes=0"), thinking(u"plan \u2014 \"a\""),
                     QString::fromUtf8("tool 2 write_file path=caf\xC3\xA9.txt pattern=- bytes=27"),
                     QString::fromUtf8("tool 2 write_file path=caf\xC3\xA9.txt pattern=- bytes=45"),
                     QString::fromUtf8("tool 2 write_file path=caf\xC3\xA9.txt pattern=- bytes=45 complete")}},
        {"Messages: a missing piece is empty; a piece of another type is the full reader's", AIProviderRequestFormat::anthropicMessages,
         {R"({"type":"content_block_delta","index":0,"delta":{"type":"text_delta"}})",
          R"({"type":"content_block_delta","index":0,"delta":{"type":"text_delta","text":5}})",
          R"({"type":"content_block_delta","index":0,"delta":{"type":"text_delta","text":null}})",
          R"({"type":"content_block_delta","index":0,"delta":{"type":"text_delta","text":"x"}})",
          R"({"type":"content_block_delta","index":0,"delta":"text"})",
          R"({"type":"content_block_delta","index":0,"delta":{"type":"citations_delta","citation":{}}})",
          R"({"type":"content_block_delta","index":0,"delta":{"type":"text_delta\u0020","text":"y"}})"},
         QStringList{response(u"x")}},
        {"Messages: indexes as the full reader reads them", AIProviderRequestFormat::anthropicMessages,
         {R"({"type":"content_block_delta","index":"1","delta":{"type":"text_delta","text":"a"}})",
          R"({"type":"content_block_delta","index":1.0,"delta":{"type":"text_delta","text":"b"}})",
          R"({"type":"content_block_delta","index":1e0,"delta":{"type":"text_delta","text":"c"}})",
          R"({"type":"content_block_delta","index":-1,"delta":{"type":"text_delta","text":"d"}})",
          R"({"type":"content_block_delta","index":null,"delta":{"type":"text_delta","text":"e"}})",
          R"({"type":"content_block_delta","index":1.5,"delta":{"type":"text_delta","text":"f"}})",
          R"({"type":"content_block_delta","delta":{"type":"text_delta","text":"g"}})"},
         QStringList{response(u"a"), response(u"ab"), response(u"abc"), response(u"abcd")}},
        {"Messages: of repeated members the last counts", AIProviderRequestFormat::anthropicMessages,
         {R"({"type":"content_block_delta","index":0,"index":1,"delta":{"type":"text_delta","text":"a"}})",
          R"({"type":"content_block_delta","index":1,"delta":{"type":"text_delta","text":"b","text":"c"}})",
          R"({"type":"content_block_delta","index":1,"delta":{"type":"text_delta","text":"d"},"delta":{"type":"thinking_delta","thinking":"e"}})",
          R"({"type":"ping","type":"content_block_delta","index":1,"delta":{"type":"text_delta","text":"f"}})",
          R"({"type":"content_block_delta","type":"ping","index":1,"delta":{"type":"text_delta","text":"g"}})"},
         QStringList{response(u"a"), response(u"ac"), thinking(u"e"), response(u"acf")}},
        {"Messages: deltas laid out as the one before, with pieces that are not plain or end early", AIProviderRequestFormat::anthropicMessages,
         {R"({"delta":{"text":"a","type":"text_delta"},"index":1,"type":"content_block_delta"})",
          R"({"delta":{"text":"b\u00e9","type":"text_delta"},"index":1,"type":"content_block_delta"})",
          "{\"delta\":{\"text\":\"\xFF\",\"type\":\"text_delta\"},\"index\":1,\"type\":\"content_block_delta\"}",
          R"({"delta":{"text":"c","type":"text_delta"},"index":1,"type":"content_block_delta"})",
          R"({"delta":{"text":"d","text":"e","type":"text_delta"},"index":1,"type":"content_block_delta"})",
          R"({"delta":{"text":"f","type":"thinking_delta","thinking":"g","type":"text_delta"},"index":1,"type":"content_block_delta"})",
          R"({"delta":{"text":"","type":"text_delta"},"index":1,"type":"content_block_delta"})",
          R"({"delta":{"text":"h","type":"text_delta"},"index":1,"type":"content_block_delta"} )"},
         QStringList{response(u"a"), response(u"ab\u00e9"), response(u"ab\u00e9\uFFFD"), response(u"ab\u00e9\uFFFDc"),
                     response(u"ab\u00e9\uFFFDce"), response(u"ab\u00e9\uFFFDcef"), response(u"ab\u00e9\uFFFDcefh")}},
        {"Messages: blanks anywhere and members nobody reads", AIProviderRequestFormat::anthropicMessages,
         {"{ \"type\" : \"content_block_delta\" ,\t\"index\" : 0 , \"extra\" : {\"a\":[1,-2.5,{\"b\":null}],\"c\":true} ,"
          "\t \"delta\" : { \"type\" : \"text_delta\" , \"text\" : \"x\" , \"more\" : [ ] } }"},
         QStringList{response(u"x")}},

        {"Chat: escapes, surrogate pairs, reasoning and content", AIProviderRequestFormat::openAIChatCompletions,
         {R"({"id":"g","choices":[{"index":0,"delta":{"reasoning":"think \"\u00e9\"\n"},"finish_reason":null}]})",
          R"({"id":"g","choices":[{"index":0,"delta":{"content":"\ud83d\ude00 caf\u00e9 \/ \\"},"finish_reason":null}]})",
          R"({"id":"g","choices":[{"index":0,"delta":{"reasoning_content":"rc","content":"!"}}]})",
          R"({"id":"g","choices":[{"index":0,"delta":{"reasoning":"r","reasoning_content":"kept, not shown"}}]})",
          "{\"id\":\"g\",\"choices\":[{\"delta\":{\"content\":\" \xF0\x9F\x98\x80\xFF\"}}]}"},
         QStringList{thinking(u"think \"\u00e9\"\n"), response(u"\U0001F600 caf\u00e9 / \\"),
                     thinking(u"think \"\u00e9\"\nrc"), response(u"\U0001F600 caf\u00e9 / \\!"),
                     thinking(u"think \"\u00e9\"\nrcr"), response(u"\U0001F600 caf\u00e9 / \\! \U0001F600\uFFFD")}},
        {"Chat: chunks laid out as the one before, with pieces that are not plain or end early", AIProviderRequestFormat::openAIChatCompletions,
         {R"({"id":"g","choices":[{"index":0,"delta":{"content":"a","role":"assistant"},"finish_reason":null}],"model":"m"})",
          R"({"id":"g","choices":[{"index":0,"delta":{"content":"b\u00e9","role":"assistant"},"finish_reason":null}],"model":"m"})",
          "{\"id\":\"g\",\"choices\":[{\"index\":0,\"delta\":{\"content\":\"\xFF\",\"role\":\"assistant\"},\"finish_reason\":null}],\"model\":\"m\"}",
          R"({"id":"g","choices":[{"index":0,"delta":{"content":"c","reasoning":"r","role":"assistant"},"finish_reason":null}],"model":"m"})",
          R"({"id":"g","choices":[{"index":0,"delta":{"content":"d","reasoning":"r","role":"assistant"},"finish_reason":null}],"model":"m"})",
          R"({"id":"g","choices":[{"index":0,"delta":{"content":"e","content":"f","role":"assistant"},"finish_reason":null}],"model":"m"})",
          R"({"id":"h","choices":[{"index":0,"delta":{"content":"g","role":"assistant"},"finish_reason":null}],"model":"m"})",
          R"({"id":"h","choices":[{"index":0,"delta":{"content":"h","role":"assistant"},"finish_reason":null}],"model":"n"})",
          R"({"id":"h","choices":[{"index":0,"delta":{"content":"x","role":"tool"},"finish_reason":"stop"}],"model":"n"})",
          R"({"id":"h","choices":[{"index":0,"delta":{"content":"y","role":"assistant"},"finish_reason":null}],"model":"n"})"},
         QStringList{response(u"a"), response(u"ab\u00e9"), response(u"ab\u00e9\uFFFD"), thinking(u"r"),
                     response(u"ab\u00e9\uFFFDc"), thinking(u"rr"), response(u"ab\u00e9\uFFFDcd"),
                     response(u"ab\u00e9\uFFFDcdf"), response(u"ab\u00e9\uFFFDcdfg"), response(u"ab\u00e9\uFFFDcdfgh"),
                     response(u"ab\u00e9\uFFFDcdfghx"), response(u"ab\u00e9\uFFFDcdfghxy")}},
        {"Chat: null members are absent", AIProviderRequestFormat::openAIChatCompletions,
         {R"({"id":"g","choices":[{"index":0,"delta":{"role":null,"content":null,"reasoning":null,"reasoning_content":null},"finish_reason":null,"native_finish_reason":null}]})",
          R"({"id":"g","choices":[{"delta":{"role":"tool","content":"x"}}]})",
          R"({"id":"g","choices":[{"delta":{"role":5,"content":7}}]})"},
         QStringList{response(u"x")}},
        {"Chat: finish reasons, content parts and details are the full reader's", AIProviderRequestFormat::openAIChatCompletions,
         {R"({"id":"g","choices":[{"delta":{"content":"a"},"finish_reason":"stop","native_finish_reason":"end"}]})",
          R"({"id":"g","choices":[{"delta":{"content":[{"type":"text","text":"b"},{"type":"image","text":"no"}]}}]})",
          R"({"id":"g","choices":[{"delta":{"reasoning_details":[{"type":"reasoning.text","text":"d"}]}}]})",
          R"({"id":"g","choices":[{"delta":{"content":"c"}},{"delta":{"content":"second choice"}}]})",
          R"({"id":"g","choices":[]})", R"({"id":"g","choices":{}})", R"({"id":"g","choices":["x"]})",
          R"({"id":"g","choices":[{"delta":"x"}]})", R"({"id":"g","choices":[{"delta":{"content":"x","content":"y"}}]})",
          R"({"id":"g","choices":[{"delta":{"content":"z"}}],"choices":[{"delta":{"content":"w"}}]})"},
         QStringList{response(u"a"), response(u"ab"), response(u"abc"), response(u"abcy"), response(u"abcyw")}},
        {"Chat: an error member ends the stream", AIProviderRequestFormat::openAIChatCompletions,
         {R"({"id":"g","choices":[{"delta":{"content":"a"}}]})",
          R"({"id":"g","error":null,"choices":[{"delta":{"content":"b"}}]})"},
         QStringList{response(u"a")}},
        {"Chat: an error type ends the stream", AIProviderRequestFormat::openAIChatCompletions,
         {R"({"type":"error","message":"boom","choices":[{"delta":{"content":"b"}}]})"}, QStringList{}},

        {"Responses: escapes, sections and reasoning parts", AIProviderRequestFormat::openAIResponses,
         {R"({"type":"response.output_text.delta","item_id":"m","output_index":1,"content_index":0,"delta":"say \"\u00e9\ud83d\ude00\"\n","sequence_number":5,"logprobs":[]})",
          R"({"type":"response.reasoning_summary_text.delta","output_index":0,"summary_index":0,"delta":"A"})",
          R"({"type":"response.reasoning_summary_text.delta","output_index":0,"summary_index":1,"delta":"B"})",
          R"({"type":"response.reasoning_text.delta","output_index":0,"content_index":3,"delta":"C"})",
          R"({"type":"response.output_text.delta","output_index":2,"delta":"D"})"},
         QStringList{response(u"say \"\u00e9\U0001F600\"\n"), thinking(u"A"), thinking(u"A\n\nB"), thinking(u"A\n\nB\n\nC"),
                     response(u"say \"\u00e9\U0001F600\"\n\n\nD")}},
        {"Responses: indexes and pieces as the full reader reads them", AIProviderRequestFormat::openAIResponses,
         {R"({"type":"response.output_text.delta","output_index":"1","delta":"a"})",
          R"({"type":"response.output_text.delta","output_index":1.0,"delta":"b"})",
          R"({"type":"response.output_text.delta","output_index":null,"delta":"c"})",
          R"({"type":"response.output_text.delta","delta":"d"})",
          R"({"type":"response.output_text.delta","output_index":5})",
          R"({"type":"response.output_text.delta","output_index":6,"delta":null})",
          R"({"type":"response.output_text.delta","output_index":7,"delta":7})",
          R"({"type":"response.output_text.delta","output_index":8,"delta":"e"})",
          R"({"type":"response.reasoning_summary_text.delta","output_index":0,"summary_index":"2","content_index":1,"delta":"f"})",
          R"({"type":"response.reasoning_summary_text.delta","output_index":0,"summary_index":null,"content_index":1,"delta":"g"})"},
         QStringList{response(u"a"), response(u"ab"), response(u"ab\n\nc"), response(u"ab\n\ncd"),
                     response(u"ab\n\ncd\n\ne"), thinking(u"f"), thinking(u"f\n\ng")}},
        {"Responses: events laid out as the one before but for their sequence numbers", AIProviderRequestFormat::openAIResponses,
         {R"({"type":"response.output_text.delta","sequence_number":1,"item_id":"m","output_index":1,"content_index":0,"delta":"a"})",
          R"({"type":"response.output_text.delta","sequence_number":2,"item_id":"m","output_index":1,"content_index":0,"delta":"b\u00e9"})",
          R"({"type":"response.output_text.delta","sequence_number":10,"item_id":"m","output_index":1,"content_index":0,"delta":"c"})",
          R"({"type":"response.output_text.delta","sequence_number":-4,"item_id":"m","output_index":1,"content_index":0,"delta":"d"})",
          R"({"type":"response.output_text.delta","sequence_number":5,"item_id":"m","output_index":1,"content_index":0,"delta":"e","delta":"f"})",
          R"({"type":"response.output_text.delta","sequence_number":6,"item_id":"m","output_index":2,"content_index":0,"delta":"g"})",
          R"({"content_index":0,"delta":"h","item_id":"m","output_index":2,"sequence_number":7,"type":"response.output_text.delta"})",
          R"({"content_index":0,"delta":"i","item_id":"m","output_index":2,"sequence_number":123456,"type":"response.output_text.delta"})",
          R"({"content_index":0,"delta":"j","item_id":"m","output_index":2,"sequence_number":1.5,"type":"response.output_text.delta"})",
          R"({"content_index":0,"delta":"k","item_id":"m","output_index":2,"sequence_number":8,"type":"response.output_text.delta"})"},
         QStringList{response(u"a"), response(u"ab\u00e9"), response(u"ab\u00e9c"), response(u"ab\u00e9cd"),
                     response(u"ab\u00e9cdf"), response(u"ab\u00e9cdf\n\ng"), response(u"ab\u00e9cdf\n\ngh"),
                     response(u"ab\u00e9cdf\n\nghi"), response(u"ab\u00e9cdf\n\nghij"), response(u"ab\u00e9cdf\n\nghijk")}},
        {"Responses: tool arguments and repeated members", AIProviderRequestFormat::openAIResponses,
         {R"({"type":"response.output_item.added","output_index":3,"item":{"type":"function_call","name":"grep"}})",
          R"({"type":"response.function_call_arguments.delta","output_index":3,"delta":"{\"pattern\":\"a\\\\.b\", \"file_path\":\"x\u00e9\"}"})",
          R"({"type":"response.output_text.delta","output_index":1,"delta":"a","delta":"b"})",
          R"({"type":"response.output_text.delta","type":"response.function_call_arguments.delta","output_index":3,"delta":"c"})"},
         QStringList{QStringLiteral("tool 3 grep path=- pattern=- bytes=0"),
                     QString::fromUtf8("tool 3 grep path=x\xC3\xA9 pattern=a\\.b bytes=38"), response(u"b"),
                     QString::fromUtf8("tool 3 grep path=x\xC3\xA9 pattern=a\\.b bytes=39")}},
    };
}

// One malformed event with the format it is sent in. The expected failure is the same for all of
// them, so it is not stored here.
struct FailureCase {
    AIProviderRequestFormat format;
    std::string event;
};

// Makes the malformed events from one template per format: 16 faults for each of the three, 48 in
// all, and then the beginnings of a correct event. The faults cover strings (a raw control
// character, lone or mismatched surrogates, unknown escapes), numbers (01, -, 1. and 1e400, which
// is beyond the range of a double) and structure (a stray comma, a cut-off literal, a missing
// colon, a wrong or surplus bracket).
std::vector<FailureCase> failureCases()
{
    std::vector<FailureCase> cases;
    // INDEX, PIECE and EXTRA are slots to be filled in below. A chat chunk has no index at this
    // level, so there the number goes into created. EXTRA stands just before the last closing
    // brace: a } put there ends the object early and leaves one brace too many.
    const std::vector<std::pair<AIProviderRequestFormat, std::string>> hotEvents{
        {AIProviderRequestFormat::anthropicMessages, R"({"type":"content_block_delta","index":INDEX,"delta":{"type":"text_delta","text":"PIECE"}EXTRA})"},
        {AIProviderRequestFormat::openAIChatCompletions, R"({"id":"g","created":INDEX,"choices":[{"delta":{"content":"PIECE"}}]EXTRA})"},
        {AIProviderRequestFormat::openAIResponses, R"({"type":"response.output_text.delta","output_index":INDEX,"delta":"PIECE"EXTRA})"},
    };
    // Each fault in the place of the index, the piece or another member.
    const std::vector<std::tuple<std::string, std::string, std::string>> faults{
        {"0", "a\x01z", ""}, {"0", "\\ud800", ""}, {"0", "\\udc00x", ""}, {"0", "\\ud800\\u0041", ""},
        {"0", "\\q", ""}, {"0", "\\u00G0", ""}, {"01", "a", ""}, {"-", "a", ""}, {"1.", "a", ""},
        {"0", "a", ",\"x\":1e400"}, {"0", "a", ","}, {"0", "a", ",\"x\":tru"}, {"0", "a", ",\"x\" 1"},
        {"0", "a", "}"}, {"0", "a", "]"}, {"0", "a\"b", ""},
    };
    // Every fault is tried in every format, since the formats keep their number and their piece in
    // different members and at different depths.
    for (const auto& [format, event] : hotEvents) {
        for (const auto& [index, piece, extra] : faults) {
            std::string text = event;
            // The 5 is the length of each slot name, so a renamed slot needs a new length too. A
            // template without one of the slots would make replace throw std::out_of_range,
            // because find then returns npos.
            text.replace(text.find("INDEX"), 5, index);
            text.replace(text.find("PIECE"), 5, piece);
            text.replace(text.find("EXTRA"), 5, extra);
            cases.push_back({format, text});
        }
        // Cut short anywhere.
        std::string plain = event;
        // Filled with harmless values, the template is a valid event, so the only fault in what
        // follows is the missing end.
        plain.replace(plain.find("INDEX"), 5, "0");
        plain.replace(plain.find("PIECE"), 5, "x");
        plain.replace(plain.find("EXTRA"), 5, "");
        // Starts at 1 to leave out the empty text and stops before the full size, because the
        // whole event is valid. Each beginning lacks at least the last brace. The Responses event
        // has 66 characters, for example, and gives 65 cases.
        for (size_t length = 1; length < plain.size(); ++length)
            cases.push_back({format, plain.substr(0, length)});
    }
    return cases;
}

// A body fed as these chunks through the decoder's views, as the request
// handler reads it, then the accumulator.
StreamOutcome runThroughViews(AIProviderRequestFormat format, const std::vector<QByteArray>& chunks)
{
    // Decoder, accumulator and outcome are new for each call, so no cut can be affected by the one
    // tried before it.
    ServerSentEventDecoder decoder;
    ProviderStreamAccumulator accumulator(format);
    StreamOutcome outcome;
    // Updates are described right after their event, while the accumulator still holds the state
    // that caused them; described at the end, they would all show the final text. When one event
    // reports several kinds, all of them are described with that whole event applied.
    const auto consume = [&](QByteArrayView data) {
        for (const AgentStreamUpdateKind kind : accumulator.consume(data))
            outcome.updates.push_back(describeUpdate(kind, accumulator));
    };
    // An error ends the run at once. The updates gathered so far stay in the outcome and the
    // response remains unset, so a comparison also covers how far the stream got.
    try {
        for (const QByteArray& chunk : chunks) {
            decoder.push(chunk);
            // A chunk may complete no event, one or several, so the decoder is drained before the
            // next push. Each view is used up inside the loop body, before the decoder is called
            // again.
            while (const std::optional<ServerSentEventDecoder::EventView> event = decoder.nextEvent())
                consume(event->data);
        }
        // Takes the events the decoder gives up only once it knows that the body has ended.
        for (const Event& event : decoder.finish())
            consume(event.data);
        // Parsed so that responses are compared as JSON values and not as text. A response that
        // does not parse is caught below and counts as a failure.
        outcome.response = JsonText::parse(accumulator.assembledResponse());
    } catch (const std::exception& error) {
        // Kept as a description, so that it can be compared with the failure of another run.
        outcome.failure = describeFailure(error);
    }
    return outcome;
}

} // namespace

// The frequent events are read without a tree; whatever they hold, the
// live texts, the tool progress and the assembled response are those the
// full reader makes of the same events.
TEST(DeltaEvents, ReadAsTheFullReaderReadsThem)
{
    testsupport::ScopedCapturingLogger logger;
    // The description names the row when a check fails; the rows are otherwise hard to tell apart
    // in the output.
    for (const DeltaCase& deltaCase : deltaCases()) {
        SCOPED_TRACE(deltaCase.description);
        // The events of a row follow one another in one run. This matters for the rows laid out as
        // the one before, which repeat an arrangement of members and change a detail:
        // sequence_number goes from 2 to 10, -4 and 1.5, and the piece beside it still has to
        // arrive.
        const StreamOutcome outcome = outcomeOf(deltaCase.format, deltaCase.events);
        expectSameOutcome(outcome, outcomeOf(deltaCase.format, deltaCase.events, true));
        // Agreement alone would also pass if both readers made the same mistake; the listed
        // updates pin down the text itself.
        if (deltaCase.updates) {
            EXPECT_EQ(updatesOf(outcome), *deltaCase.updates);
        }
    }
}

// A chat chunk read without a tree compares the members every chunk
// repeats with their text in the chunk that set them, so a chunk read with
// a tree in between must make the next repeat count again.
TEST(DeltaEvents, TheMembersEveryChunkRepeatsFollowTheirChanges)
{
    // The id goes gen-1, gen-2, gen-3 and back to gen-2, with gen-3 in the chunk that holds the
    // tool call. A reader still comparing with the gen-2 it saw before that chunk would take the
    // next gen-2 for unchanged and leave gen-3 in the response. The last chunks alter created and
    // add members one at a time, and the letters a to g show that no piece of content is lost on
    // the way.
    const std::vector<std::string> events{
        R"({"id":"gen-1","object":"chat.completion.chunk","created":1,"model":"m\u00e9","choices":[{"delta":{"content":"a"}}]})",
        R"({"id":"gen-2","created":2,"choices":[{"delta":{"content":"b"}}]})",
        R"({"id":"gen-3","choices":[{"delta":{"tool_calls":[{"index":0,"id":"c","function":{"name":"n","arguments":"{}"}}]}}]})",
        R"({"id":"gen-2","choices":[{"delta":{"content":"c"}}]})",
        R"({"id":null,"created":true,"choices":[{"delta":{"content":"d"}}]})",
        R"({"id":"gen-2","created":-5,"usage":{"prompt_tokens":1},"choices":[{"delta":{"content":"e"}}]})",
        R"({"id":"gen-2","created":1.5,"system_fingerprint":"fp","choices":[{"delta":{"content":"f"}}]})",
        R"({"id":"gen-2","created":1.5,"provider":"p","choices":[{"delta":{"content":"g"}}]})",
    };
    const StreamOutcome outcome = outcomeOf(AIProviderRequestFormat::openAIChatCompletions, events);
    expectSameOutcome(outcome, outcomeOf(AIProviderRequestFormat::openAIChatCompletions, events, true));
    // Fatal, because the optional is dereferenced next.
    ASSERT_TRUE(outcome.response.has_value());
    const Json& completion = *outcome.response;
    // The id was gen-3 after the third chunk, so this holds only if a later repeat of gen-2 was
    // applied again.
    EXPECT_EQ(completion["id"], "gen-2");
    // The values 1, 2 and -5 came before it, and the number keeps its fraction.
    EXPECT_EQ(completion["created"], 1.5);
    // Sent in the first chunk only, so it has to last through the chunks that leave it out. The
    // escaped é is expected as its two UTF-8 bytes.
    EXPECT_EQ(completion["model"], "m\xC3\xA9");
    EXPECT_EQ(completion["object"], "chat.completion.chunk");
    // First appears in the last chunk, so a member may still join the response that late.
    EXPECT_EQ(completion["provider"], "p");
    // Came with the sixth chunk; the two after it have no usage and must not remove it.
    EXPECT_EQ(completion["usage"], Json({{"prompt_tokens", 1}}));
    // The seven pieces in order. The chunk with the tool call lies between b and c and adds no
    // text.
    EXPECT_EQ(completion["choices"][0]["message"]["content"], "abcdefg");
}

// Malformed text in a frequent event fails as it always did: the full
// reader judges what the reader of frequent events gives up on.
TEST(DeltaEvents, MalformedEventsFailAsJsonDecodeErrors)
{
    // The event itself serves as the trace, since the cases have no description and many differ by
    // a single character.
    for (const FailureCase& failureCase : failureCases()) {
        SCOPED_TRACE(failureCase.event);
        // The closing event that outcomeOf adds is valid, and the failure has to be reported all
        // the same.
        const StreamOutcome outcome = outcomeOf(failureCase.format, {failureCase.event});
        EXPECT_EQ(outcome.failure, jsonDecodeError);
        // The second run covers the full reader alone. For beginnings too short to hold the whole
        // key nothing gets escaped, and both runs then see the same text.
        EXPECT_EQ(outcomeOf(failureCase.format, {failureCase.event}, true).failure, jsonDecodeError);
    }
}

// Cut in two at every byte and read through the decoder's views, each
// format's stream of frequent events comes to what it comes to whole.
TEST(DeltaEvents, StreamsCutAtEveryByteComeToTheSame)
{
    const std::vector<std::pair<AIProviderRequestFormat, std::vector<FixtureEvent>>> streams{
        {AIProviderRequestFormat::anthropicMessages,
         {{"message_start", R"({"type":"message_start","message":{"id":"m","content":[]}})"},
          {"content_block_delta", R"({"type":"content_block_delta","index":0,"delta":{"type":"thinking_delta","thinking":"\u00e9\ud83d\ude00\n"}})"},
          {"content_block_delta", "{\"type\":\"content_block_delta\",\"index\":1,\"delta\":{\"type\":\"text_delta\",\"text\":\"caf\xC3\xA9 \\\"q\\\"\"}}"},
          {"content_block_delta", R"({"type":"content_block_delta","index":1,"delta":{"type":"text_delta","text":" \u20AC"}})"},
          {"message_stop", R"({"type":"message_stop"})"}}},
        {AIProviderRequestFormat::openAIChatCompletions,
         {{nullptr, R"({"id":"g","model":"m","choices":[{"delta":{"role":"assistant","reasoning":"\u00e9\ud83d\ude00"}}]})"},
          {nullptr, "{\"id\":\"g\",\"model\":\"m\",\"choices\":[{\"delta\":{\"content\":\"caf\xC3\xA9 \\\"q\\\"\"}}]}"},
          {nullptr, R"({"id":"g","model":"m","choices":[{"delta":{"content":" \u20AC"},"finish_reason":null}]})"},
          {nullptr, "[DONE]"}}},
        {AIProviderRequestFormat::openAIResponses,
         {{"response.reasoning_summary_text.delta", R"({"type":"response.reasoning_summary_text.delta","output_index":0,"summary_index":0,"delta":"\u00e9\ud83d\ude00"})"},
          {"response.output_text.delta", "{\"type\":\"response.output_text.delta\",\"output_index\":1,\"delta\":\"caf\xC3\xA9 \\\"q\\\"\"}"},
          {"response.output_text.delta", R"({"type":"response.output_text.delta","output_index":1,"delta":" \u20AC"})"},
          {"response.completed", R"({"type":"response.completed","response":{"id":"r"}})"}}},
    };
    for (const auto& [format, events] : streams) {
        // The framing decides which bytes surround the data, and with it what a cut can separate;
        // with CRLF line ends, for example, a carriage return from its line feed.
        for (const Framing framing : {Framing::lineFeeds, Framing::crLf, Framing::multiLineData}) {
            SCOPED_TRACE(framingName(framing));
            const QByteArray body = render(events, framing);
            // The uncut body sets the standard for all the cuts of this framing.
            const StreamOutcome whole = runStream(format, body);
            // Both checks are fatal because the comparisons below only ask for equality: if the
            // whole body failed or gave no updates, pieces that did the same would pass and show
            // nothing.
            ASSERT_EQ(whole.failure, QString());
            ASSERT_FALSE(whole.updates.empty());
            // One byte per chunk puts a boundary at every place at once, which cutting in two does
            // not.
            expectSameOutcome(runThroughViews(format, chunksOf(body, 1)), whole);
            // Both ends are included: a cut at 0 or at body.size() leaves all the bytes on one
            // side. A body of n bytes is therefore run n + 1 times here.
            for (qsizetype cut = 0; cut <= body.size(); ++cut) {
                // Names the position of the cut, so that a failure can be repeated with that one
                // cut.
                SCOPED_TRACE(cut);
                expectSameOutcome(runThroughViews(format, chunksAt(body, {cut})), whole);
            }
        }
    }
}
