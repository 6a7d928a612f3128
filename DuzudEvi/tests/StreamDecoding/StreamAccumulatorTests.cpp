/*
 * Feeds event payloads to a ProviderStreamAccumulator and checks what consume returns or throws
 * and what the accumulator holds afterwards. Rules common to the three request formats loop over
 * one shared array with a fresh accumulator per round, so no state leaks from one format or case
 * into the next. The JSON reading rules go through runEvents instead, which plays a whole list of
 * events and reports its updates, failure and response together. An assembled response can be
 * asked for only after the closing event, such as [DONE] or message_stop; before that the call
 * throws.
 */
#include "StreamDecoding/ProviderStreamAccumulator.h"
#include "StreamDecoding/ProviderStreamError.h"
#include "Json/StreamJson.h"
#include "Json/JsonDecodeError.h"
#include "StreamDecoding/StreamTesting.h"

#include <gtest/gtest.h>

using namespace duzudevi;
using namespace streamtesting;

namespace {

// The loops below cover just the formats listed here, so a format added to the enum needs an entry
// too.
constexpr AIProviderRequestFormat allFormats[] = {AIProviderRequestFormat::anthropicMessages,
                                                  AIProviderRequestFormat::openAIChatCompletions,
                                                  AIProviderRequestFormat::openAIResponses};

// Hands back a copy of the caught error so that its kind and message can be checked, which
// EXPECT_THROW does not allow. An exception of another type passes through and fails the test.
template<class Error>
Error thrownBy(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Error& error) {
        return error;
    }
    // This stands outside the try, so the handler above can't take it for the expected error.
    throw std::logic_error("the expected error was not thrown");
}

} // namespace

TEST(ProviderStreamAccumulator, BlankDataAndTheEndMarker)
{
    for (const AIProviderRequestFormat format : allFormats) {
        ProviderStreamAccumulator accumulator(format);
        // A null view counts as blank, just like the whitespace below: no update, no error, and
        // the stream stays open.
        EXPECT_TRUE(accumulator.consume(QByteArrayView()).empty());
        EXPECT_TRUE(accumulator.consume(" \r\n\t ").empty());
        EXPECT_FALSE(accumulator.isComplete());
        // Whitespace around the marker is ignored. It completes the accumulator in all three
        // formats, including those whose own streams end with a typed event.
        EXPECT_TRUE(accumulator.consume("\n [DONE] \r\n").empty());
        EXPECT_TRUE(accumulator.isComplete());
        // The marker is case-sensitive; anything else is read as JSON.
        EXPECT_THROW(accumulator.consume("[done]"), JsonDecodeError);
    }
}

// Two error types meet here. An array is readable JSON but no event, so it gives a
// ProviderStreamError of kind malformedEvent; a bare string, a bare number and text that breaks
// off after a key give JsonDecodeError.
TEST(ProviderStreamAccumulator, EventDataMustBeAJsonObject)
{
    for (const AIProviderRequestFormat format : allFormats) {
        ProviderStreamAccumulator accumulator(format);
        const auto error = thrownBy<ProviderStreamError>([&] { accumulator.consume("[1, 2]"); });
        EXPECT_EQ(error.kind(), ProviderStreamError::Kind::malformedEvent);
        EXPECT_EQ(error.message(), QStringLiteral("The AI provider sent an invalid streaming event."));
        EXPECT_THROW(accumulator.consume("\"text\""), JsonDecodeError);
        EXPECT_THROW(accumulator.consume("42"), JsonDecodeError);
        EXPECT_THROW(accumulator.consume("{\"type\":"), JsonDecodeError);
    }
}

TEST(ProviderStreamAccumulator, DeeplyNestedEventDataIsRefused)
{
    ProviderStreamAccumulator accumulator(AIProviderRequestFormat::openAIResponses);
    // With the object around them the arrays nest 100001 levels deep. A parser that recursed
    // without a limit could run out of stack here rather than throw.
    const QByteArray deep = "{\"a\":" + QByteArray(100000, '[') + QByteArray(100000, ']') + "}";
    EXPECT_THROW(accumulator.consume(deep), JsonDecodeError);
}

// Event JSON is read by the rules of JsonText::parse, whatever reads it.
TEST(ProviderStreamAccumulator, EventJsonFollowsTheJsonTextRules)
{
    // The object itself is one level, so 255 arrays make 256 levels, which still read, and 256
    // arrays make 257, which fail. A ping changes nothing in the state, so only the parsing is
    // tested.
    const auto deepPing = [](int arrays, const char* innermost) {
        return R"({"type":"ping","x":)" + std::string(size_t(arrays), '[') + innermost + std::string(size_t(arrays), ']') + "}";
    };
    // An empty failure means the run must succeed. A null response skips the comparison, as in the
    // cases that must fail.
    struct Case {
        const char* description;
        std::vector<std::string> events;
        QString failure;
        QStringList updates;
        const char* response;
    };
    // The \xFF piece is a literal of its own because a hex escape takes in all hex digits that
    // follow, and the next character is a b. In the repeated-key case index 1 wins over 0 and "b"
    // over "a", and the ping that is also a message_stop ends the stream.
    const std::vector<Case> cases = {
        {"an integer past 64 bits reads as a double",
         {R"({"type":"message_start","message":{"id":"m","usage":{"input_tokens":99999999999999999999}}})",
          R"({"type":"message_stop"})"},
         {}, {}, R"({"id":"m","type":"message","role":"assistant","content":[],"usage":{"input_tokens":1e20}})"},
        {"text at the depth limit reads", {deepPing(255, "1"), R"({"type":"message_start","message":{"id":"m"}})", R"({"type":"message_stop"})"},
         {}, {}, R"({"id":"m","type":"message","role":"assistant","content":[]})"},
        {"one level more fails", {deepPing(256, "1")}, QStringLiteral("json_decode_error"), {}, nullptr},
        {"one level more fails with an empty innermost array too", {deepPing(256, "")}, QStringLiteral("json_decode_error"), {}, nullptr},
        {"bytes that are not UTF-8 become U+FFFD",
         {R"({"type":"content_block_delta","index":0,"delta":{"type":"text_delta","text":"a)" "\xFF" R"(b"}})",
          R"({"type":"message_stop"})"},
         {}, {QStringLiteral(u"response: a\uFFFDb")}, R"({"type":"message","role":"assistant","content":[{"type":"text","text":"a\ufffdb"}]})"},
        {"of repeated keys the last counts",
         {R"({"type":"content_block_delta","index":0,"index":1,"delta":{"type":"text_delta","text":"a","text":"b"}})",
          R"({"type":"ping","type":"message_stop"})"},
         {}, {QStringLiteral("response: b")}, R"({"type":"message","role":"assistant","content":[{"type":"text","text":"b"}]})"},
    };
    for (const Case& eventCase : cases) {
        SCOPED_TRACE(eventCase.description);
        const StreamOutcome outcome = runEvents(AIProviderRequestFormat::anthropicMessages, eventCase.events);
        EXPECT_EQ(outcome.failure, eventCase.failure);
        EXPECT_EQ(QStringList(outcome.updates.begin(), outcome.updates.end()), eventCase.updates);
        if (eventCase.response) {
            // The assertion leaves the test when there is no response, since the next check
            // dereferences it.
            ASSERT_TRUE(outcome.response);
            EXPECT_EQ(*outcome.response, Json::parse(eventCase.response)) << outcome.response->dump();
        }
    }
}

// The message is looked for in error.message, then in the top-level message, and an empty string
// counts as absent in both. So {"message":""} inside error yields "top level", and with nothing
// usable left the fixed sentence is given.
TEST(ProviderStreamAccumulator, ProviderErrorEventsCarryTheProvidersMessage)
{
    struct Case {
        const char* event;
        const char* message;
    };
    const std::vector<Case> cases{
        {R"({"type":"error","error":{"type":"overloaded_error","message":"Overloaded"}})", "Overloaded"},
        {R"({"type":"error","error":{"message":""},"message":"top level"})", "top level"},
        {R"({"type":"error","error":"plain","message":"top level"})", "top level"},
        {R"({"type":"error","message":""})", "The AI provider reported a streaming error."},
        {R"({"type":"error"})", "The AI provider reported a streaming error."},
    };
    for (const AIProviderRequestFormat format : allFormats) {
        for (const Case& errorCase : cases) {
            ProviderStreamAccumulator accumulator(format);
            // A new accumulator for every case keeps one error from influencing the next.
            const auto error = thrownBy<ProviderStreamError>([&] { accumulator.consume(errorCase.event); });
            EXPECT_EQ(error.kind(), ProviderStreamError::Kind::provider) << errorCase.event;
            EXPECT_EQ(error.message(), QString::fromUtf8(errorCase.message)) << errorCase.event;
        }
    }
}

TEST(ProviderStreamAccumulator, PartialStringValuesOfStreamingArguments)
{
    struct Case {
        const char* argumentText;
        std::optional<QString> expected;
    };
    // A value is given only once its closing quote has arrived: "src/ma yields nothing, while
    // "src/main.c" is read although the object is still open. An escaped quote does not close the
    // string, an unknown escape such as \q is kept as written, and a value that is no string
    // yields nothing.
    const std::vector<Case> cases{
        {R"({"file_path": "src/ma)", std::nullopt},
        {R"({"file_path": "src/main.c")", QStringLiteral("src/main.c")},
        {R"({"file_path":"src\/a\u00e9.txt"})", QStringLiteral(u"src/aé.txt")},
        {"{\"file_path\" :\n\t: \"a\"", QStringLiteral("a")},
        {R"({"file_path": "say \"hi\"", "x": 1})", QStringLiteral("say \"hi\"")},
        {R"({"file_path": "ends in \")", std::nullopt},
        {R"({"file_path": "bad \q escape"})", QStringLiteral("bad \\q escape")},
        {R"({"file_path": 12})", std::nullopt},
        {"{\"file_path\":\r\"a\"}", std::nullopt},
        {R"({"other": "file_path"})", std::nullopt},
        // Only the first occurrence of the key counts.
        {R"({"note": "file_path", "file_path": "late"})", std::nullopt},
        {R"({"path": "x"})", std::nullopt},
    };
    for (const Case& valueCase : cases)
        EXPECT_EQ(StreamJson::partialStringValue("file_path", valueCase.argumentText), valueCase.expected) << valueCase.argumentText;
}

// The chunk names content before reasoning, yet thinking is reported first: the order comes from
// the format state and not from the keys of the event.
TEST(ProviderStreamAccumulator, KindsComeInTheOrderOfTheFormatState)
{
    ProviderStreamAccumulator accumulator(AIProviderRequestFormat::openAIChatCompletions);
    const auto kinds = accumulator.consume(R"({"id":"g","choices":[{"delta":{"content":"Hi","reasoning":"hmm"}}]})");
    EXPECT_EQ(kinds, (ProviderStreamAccumulator::Kinds{AgentStreamUpdateKind::thinking, AgentStreamUpdateKind::response}));
    EXPECT_EQ(accumulator.thinkingText(), QStringLiteral("hmm"));
    EXPECT_EQ(accumulator.visibleText(), QStringLiteral("Hi"));
}

TEST(ProviderStreamAccumulator, AResponseCountsOnlyAfterTheFormatsFinalEvent)
{
    ProviderStreamAccumulator accumulator(AIProviderRequestFormat::openAIChatCompletions);
    // A finish_reason does not end a chat completions stream, since more chunks may follow it;
    // only [DONE] does.
    accumulator.consume(R"({"id":"g","choices":[{"delta":{"content":"Hello"},"finish_reason":"stop"}]})");
    const auto error = thrownBy<ProviderStreamError>([&] { accumulator.assembledResponse(); });
    EXPECT_EQ(error.kind(), ProviderStreamError::Kind::incompleteResponse);
    EXPECT_EQ(error.message(), QStringLiteral("The AI provider closed the stream before returning a complete response."));

    // The refused call above has left the collected text intact, so the same accumulator can still
    // be completed.
    accumulator.consume("[DONE]");
    const Json response = JsonText::parse(accumulator.assembledResponse());
    EXPECT_EQ(response["choices"][0]["message"]["content"], "Hello");
}

TEST(ProviderStreamAccumulator, AssembledResponseIsCompactJson)
{
    ProviderStreamAccumulator accumulator(AIProviderRequestFormat::anthropicMessages);
    accumulator.consume(R"({"type":"message_start","message":{"id":"m","content":[]}})");
    accumulator.consume(R"({"type":"message_stop"})");
    // The bytes are compared rather than parsed values, which pins the sorted keys and the absence
    // of spaces. The role and type were not in message_start; the state adds them.
    EXPECT_EQ(accumulator.assembledResponse(),
              QByteArray(R"({"content":[],"id":"m","role":"assistant","type":"message"})"));
}

TEST(ProviderStreamAccumulator, UpdateKindsHaveTheirNamesAsStrings)
{
    EXPECT_EQ(enumToString(AgentStreamUpdateKind::thinking), QStringLiteral("thinking"));
    EXPECT_EQ(enumToString(AgentStreamUpdateKind::response), QStringLiteral("response"));
    // The lookup is case-sensitive, and an unknown name gives nullopt instead of some default
    // kind.
    EXPECT_EQ(enumFromString<AgentStreamUpdateKind>(QStringLiteral("tool")), AgentStreamUpdateKind::tool);
    EXPECT_EQ(enumFromString<AgentStreamUpdateKind>(QStringLiteral("Tool")), std::nullopt);
}
