#include "Json/JsonDecodeError.h"
#include "Json/JsonNumber.h"
#include "Json/JsonReader.h"
#include "Json/JsonText.h"
#include "Json/UntypedJson.h"
#include "StreamDecoding/StreamTesting.h"

#include <gtest/gtest.h>

#include <limits>

using namespace duzudevi;

namespace {

constexpr qint64 largest = std::numeric_limits<qint64>::max();
constexpr qint64 smallest = std::numeric_limits<qint64>::min();

struct NumberCase {
    const char* text;
    std::optional<qint64> integer;
};

// Numbers as JSON texts and the integer every reader must take from them.
const std::vector<NumberCase> numberCases = {
    {"0", 0},
    {"42", 42},
    {"-7", -7},
    {"-0", 0},
    {"3.0", 3},
    {"-0.0", 0},
    {"7e0", 7},
    {"1e3", 1000},
    {"2.5", std::nullopt},
    {"1.5", std::nullopt},
    {"-0.5", std::nullopt},
    {"1e-3", std::nullopt},
    {"9223372036854775807", largest},
    {"-9223372036854775808", smallest},
    {"9223372036854775808", std::nullopt},
    // 2^64-1 must never wrap to -1.
    {"18446744073709551615", std::nullopt},
    {"18446744073709551616", std::nullopt},
    {"99999999999999999999", std::nullopt},
    // As a double this is 2^63, one past the range.
    {"9223372036854775807.0", std::nullopt},
    {"9.3e18", std::nullopt},
    {"-9.3e18", std::nullopt},
    {"1e300", std::nullopt},
};

// The index a streamed text delta lands in when its "index" member is
// written as indexText: it adds to the block started at the expected index,
// or to none when the index is no integer.
void expectStreamedIndex(const std::string& indexText, std::optional<qint64> expected)
{
    using namespace streamtesting;
    std::vector<std::string> events{R"({"type":"message_start","message":{"id":"m"}})"};
    if (expected)
        events.push_back(R"({"type":"content_block_start","index":)" + std::to_string(*expected)
                         + R"(,"content_block":{"type":"text","text":"a"}})");
    events.push_back(R"({"type":"content_block_delta","index":)" + indexText
                     + R"(,"delta":{"type":"text_delta","text":"x"}})");
    events.push_back(R"({"type":"message_stop"})");
    const StreamOutcome outcome = runEvents(AIProviderRequestFormat::anthropicMessages, events);
    ASSERT_TRUE(outcome.response) << outcome.failure.toStdString();
    const Json expectedContent = expected ? Json::parse(R"([{"type":"text","text":"ax"}])") : Json::array();
    EXPECT_EQ(outcome.response->at("content"), expectedContent) << "streamed index " << indexText;
}

} // namespace

// The strict reader, the lenient readers of provider JSON and streamed
// events all take integers by the same rules, from trees of either parser.
TEST(JsonNumberRules, EveryReaderTakesTheSameIntegers)
{
    for (const NumberCase& number : numberCases) {
        SCOPED_TRACE(number.text);
        for (const Json& value : {JsonText::parse(number.text), Json::parse(number.text)}) {
            EXPECT_EQ(JsonNumber::integer(value), number.integer);
            EXPECT_EQ(UntypedJson::integerValue(value), number.integer);
            EXPECT_EQ(UntypedJson::wholeNumber(value), number.integer);
            if (number.integer)
                EXPECT_EQ(decodeJson<qint64>(value), *number.integer);
            else
                EXPECT_THROW(decodeJson<qint64>(value), JsonDecodeError);
        }
        expectStreamedIndex(number.text, number.integer);
    }
}

TEST(JsonNumberRules, ValuesThatAreNoNumbersAreNoIntegers)
{
    for (const char* text : {"true", "false", "null", "[1]", "{\"a\":1}"}) {
        SCOPED_TRACE(text);
        const Json value = JsonText::parse(text);
        EXPECT_EQ(JsonNumber::integer(value), std::nullopt);
        EXPECT_EQ(UntypedJson::integerValue(value), std::nullopt);
        EXPECT_THROW(decodeJson<qint64>(value), JsonDecodeError);
        expectStreamedIndex(text, std::nullopt);
    }
}

// Providers write some counts and indexes as strings; the strict reader never takes them.
TEST(JsonNumberRules, StringsOfDigitsAreReadOnlyLeniently)
{
    const std::vector<NumberCase> cases = {
        {"42", 42},
        {"+7", 7},
        {"-7", -7},
        {"007", 7},
        {"9223372036854775807", largest},
        {"-9223372036854775808", smallest},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {"18446744073709551615", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {" 7", std::nullopt},
        {"7 ", std::nullopt},
        {"7.0", std::nullopt},
        {"7e0", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const NumberCase& digits : cases) {
        SCOPED_TRACE(digits.text);
        EXPECT_EQ(JsonNumber::fromDigits(digits.text), digits.integer);
        const Json value = std::string(digits.text);
        EXPECT_EQ(UntypedJson::integerValue(value), digits.integer);
        EXPECT_EQ(UntypedJson::wholeNumber(value), std::nullopt);
        EXPECT_THROW(decodeJson<qint64>(value), JsonDecodeError);
        expectStreamedIndex(Json(digits.text).dump(), digits.integer);
    }
}
