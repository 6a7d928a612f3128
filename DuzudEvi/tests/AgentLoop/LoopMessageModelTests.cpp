/*
 * Pins how stored conversation messages, kept as loose JSON, are read and written. The message
 * tests feed in content blocks with missing fields, wrong value types or unknown kinds, and expect
 * these to be passed over instead of failing. The later tests cover which models take images,
 * which values may be written as JSON text, and how counts and byte samples are read from untyped
 * data. Nearly all input goes through the shared json and messages helpers, so a test states its
 * data as literal JSON.
 */
#include "WireFormats/WireFormatTesting.h"

#include "Json/StrictJsonText.h"
#include "Json/UntypedJson.h"
#include "WireFormats/LoopMessages.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace duzudevi;
using wireformattesting::json;
using wireformattesting::messages;

TEST(LoopMessageModel, SystemPromptTextTrimsDropsEmptiesAndSkipsBlocksWithoutText)
{
    // Whitespace-only texts are dropped before joining, so two blank blocks give an empty string,
    // not the "\n\n" separator between two empty parts.
    EXPECT_EQ(LoopMessages::systemPromptText(json(R"([{"type":"text","text":"  \n "},{"type":"text","text":"\t"}])")),
              "");
    // The block type is not checked here: "B\n" counts although its type is "other". The image has
    // no text and the 7 is no string, so both are skipped, leaving "A" and "B" trimmed and joined
    // by a blank line.
    EXPECT_EQ(LoopMessages::systemPromptText(json(
                  R"([{"type":"text","text":"  A  "},{"type":"text","text":""},{"type":"image"},
                      {"type":"other","text":"B\n"},{"type":"text","text":7}])")),
              "A\n\nB");
    EXPECT_EQ(LoopMessages::systemPromptText(json(R"("not blocks")")), "");
}

TEST(LoopMessageModel, PlainTextGluesOnlyTextBlocks)
{
    // Unlike the system prompt, this checks the type and adds no separator: "Hel" and "lo" meet
    // directly as "Hello", and the text inside a tool_result stays out.
    EXPECT_EQ(LoopMessages::plainText(json(R"([{"type":"text","text":"Hel"},
                                               {"type":"thinking","thinking":"hidden","signature":"s"},
                                               {"type":"text","text":""},{"type":"text"},
                                               {"type":"tool_result","text":"no"},{"type":"text","text":"lo"}])")),
              "Hello");
}

TEST(LoopMessageModel, AnsweredToolUseIDsReadTopLevelResultsOfEveryMessage)
{
    // The role plays no part: "a" sits in an assistant message and "d" in one without a role, and
    // both count. The nested result, the numeric id 3, the tool_use id "c" and the plain string
    // content add nothing.
    const auto list = messages(R"([
        {"role":"assistant","content":[{"type":"tool_result","tool_use_id":"a"}]},
        {"role":"user","content":[{"type":"tool_result","tool_use_id":"b",
                                   "content":[{"type":"tool_result","tool_use_id":"nested"}]},
                                  {"type":"tool_result","tool_use_id":3},
                                  {"type":"tool_use","id":"c"}]},
        {"role":"user","content":"plain"},
        {"content":[{"type":"tool_result","tool_use_id":"d"}]}
    ])");
    EXPECT_EQ(LoopMessages::answeredToolUseIDs(list), (QSet<QString>{"a", "b", "d"}));
}

TEST(LoopMessageModel, AppendingAnAssistantAnswerKeepsItsBlocksAsTheyAre)
{
    std::vector<Json> list;
    // An empty answer still adds a message, with an empty content array.
    LoopMessages::appendAssistantMessage(list, Json::array());
    // The unlisted key stands for fields this code doesn't know; they must survive unchanged,
    // nested values included.
    const Json raw = json(R"([{"type":"thinking","thinking":"t","signature":"s","unlisted":{"kept":[1,2]}}])");
    LoopMessages::appendAssistantMessage(list, raw);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], json(R"({"role":"assistant","content":[]})"));
    EXPECT_EQ(list[1]["content"], raw);
}

TEST(LoopMessageModel, ReasoningBlocks)
{
    // The type alone decides for the first four, even with no payload beside it. An
    // openai_responses_item counts only through the type of its inner item.
    for (const char* block : {R"({"type":"thinking"})", R"({"type":"redacted_thinking","data":"x"})",
                              R"({"type":"openai_reasoning","text":"r"})", R"({"type":"openai_reasoning_details"})",
                              R"({"type":"openai_responses_item","item":{"type":"reasoning"}})"})
        EXPECT_TRUE(LoopMessages::isReasoningBlock(json(block))) << block;
    // A missing item, a block without a type key and a bare string must all give false, not an
    // error.
    for (const char* block : {R"({"type":"text","text":"t"})", R"({"type":"openai_responses_item","item":{"type":"message"}})",
                              R"({"type":"openai_responses_item"})", R"({"kind":"thinking"})", R"("thinking")"})
        EXPECT_FALSE(LoopMessages::isReasoningBlock(json(block))) << block;
}

TEST(LoopMessageModel, ImagesGoToOpenAIAndToHostedModelsWhoseEntrySaysSo)
{
    EXPECT_TRUE(LoopMessages::modelAcceptsImages(AIProvider::openAI, "anything"));
    // Asked before a catalog is set up, so a hosted model without an entry is refused.
    EXPECT_FALSE(LoopMessages::modelAcceptsImages(AIProvider::freeModels, "seeing"));
    {
        // The inner scope ends this catalog before the next one is created. The entry counts only
        // for its own provider and model name, as the two refusals below show.
        wireformattesting::ScopedHostedCatalog catalog(AIProvider::freeModels, "seeing", true);
        EXPECT_TRUE(LoopMessages::modelAcceptsImages(AIProvider::freeModels, "seeing"));
        EXPECT_FALSE(LoopMessages::modelAcceptsImages(AIProvider::freeModels, "unlisted"));
        EXPECT_FALSE(LoopMessages::modelAcceptsImages(AIProvider::premiumModels, "seeing"));
    }
    // Being listed is not enough; the entry itself must allow images.
    wireformattesting::ScopedHostedCatalog blind(AIProvider::premiumModels, "blind", false);
    EXPECT_FALSE(LoopMessages::modelAcceptsImages(AIProvider::premiumModels, "blind"));
}

TEST(LoopMessageModel, OnlyValuesJsonCanWriteEnterText)
{
    const Json list = json(R"([{"role":"user","content":[{"type":"text","text":"ü","extra":{"b":1,"a":[true,null]}}]}])");
    const auto written = StrictJsonText::compact(list);
    // Must be an ASSERT: std::get on the next line would throw if the variant held the error
    // string.
    ASSERT_TRUE(std::holds_alternative<QByteArray>(written));
    // Compares parsed values, not bytes, so the test leaves key order and escaping open.
    EXPECT_EQ(JsonText::parse(std::get<QByteArray>(written)), list);

    Json notFinite = list;
    // JSON has no notation for NaN, so one such number deep inside a block must make the whole
    // write return an error string.
    notFinite[0]["content"][0]["extra"]["b"] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(std::holds_alternative<QString>(StrictJsonText::compact(notFinite)));
    // The bytes FF and FE never occur in valid UTF-8, so this string can't be written either.
    EXPECT_TRUE(std::holds_alternative<QString>(StrictJsonText::compact(Json(std::string("\xff\xfe")))));
}

TEST(LoopMessageModel, LenientCountsAndDataSamples)
{
    struct Case {
        const char* value;
        std::optional<qint64> count;
    };
    // Fractions are refused, not cut: 12.0 gives 12 but 12.9 gives nothing. Strings may carry a
    // sign, but no spaces or decimals. 99999999999999999999 and 1e300 are whole numbers beyond the
    // qint64 maximum of about 9.2e18, and true must not turn into 1.
    for (const Case& testCase : std::initializer_list<Case>{{"12", 12},
                                                            {"12.0", 12},
                                                            {"12.9", std::nullopt},
                                                            {"-3", -3},
                                                            {R"("42")", 42},
                                                            {R"("+7")", 7},
                                                            {R"("-7")", -7},
                                                            {R"("7.5")", std::nullopt},
                                                            {R"("")", std::nullopt},
                                                            {R"("+")", std::nullopt},
                                                            {R"(" 7")", std::nullopt},
                                                            {R"("99999999999999999999")", std::nullopt},
                                                            {"1e300", std::nullopt},
                                                            {"true", std::nullopt},
                                                            {"null", std::nullopt},
                                                            {"[1]", std::nullopt}})
        EXPECT_EQ(UntypedJson::integerValue(json(testCase.value)), testCase.count) << testCase.value;

    // The stricter reader: a float without a fraction passes, but a number inside a string does
    // not.
    EXPECT_EQ(UntypedJson::wholeNumber(json("5.0")), 5);
    EXPECT_EQ(UntypedJson::wholeNumber(json("5.5")), std::nullopt);
    EXPECT_EQ(UntypedJson::wholeNumber(json(R"("5")")), std::nullopt);

    EXPECT_EQ(UntypedJson::dataSample("abcdef", 3), "abc");
    // The limit counts bytes. "ü" takes two, C3 BC, so a limit of 2 keeps "a" and half a
    // character, and the whole sample becomes the fallback text.
    EXPECT_EQ(UntypedJson::dataSample("a\xc3\xbc", 2), "Unable to decode") << "a character cut at the limit";
    EXPECT_EQ(UntypedJson::dataSample("\xff", 10), "Unable to decode");
}
