/*
 * Checks how the backend's configuration answer is read. Keys are first brought to camel case, so
 * both spellings reach the same field, and then each field applies its own tolerance. Switches and
 * numbers accept text and turn odd values into no value or false, while a wrong type for the key
 * or base address fails the whole answer. Failures must say where the problem is without repeating
 * the value.
 */
#include "Core/Backend/ConfigsResponse.h"
#include "Core/Backend/SnakeCaseKeys.h"
#include "Json/JsonDecodeError.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

TEST(SnakeCaseKeysTests, RaisesEachLaterWordAndKeepsOuterUnderscores)
{
    // Inner underscores split words, and a run of them counts as one break: max__tool_ROUNDS gives
    // max, tool and rounds, joined as maxToolRounds. A key without underscores is left as it is,
    // capitals included.
    const std::pair<std::string, std::string> cases[] = {
        {"client_ip", "clientIp"},
        {"tarnwick_rating_prompt_enabled", "tarnwickRatingPromptEnabled"},
        {"clientIp", "clientIp"},
        {"max__tool_ROUNDS", "maxToolRounds"},
        {"_private_key_", "_privateKey_"},
        {"__", "__"},
        {"plain", "plain"},
    };
    for (const auto& [key, expected] : cases)
        EXPECT_EQ(SnakeCaseKeys::camelCased(key), expected) << key;
}

TEST(ConfigsResponseTests, ReadsSnakeCaseKeysAndLenientSwitches)
{
    const ConfigsResponse response = ConfigsResponse::decode(
        R"({"api_key":"key-1","base_url":"https://gw.test/v1","client_ip":" 10.0.0.7 ",)"
        R"("tarnwick_ads_enabled":"Yes ","tarnwick_rating_prompt_enabled":true,"max_tool_rounds":" 25 ","other":[1]})");
    EXPECT_EQ(response.apiKey, QStringLiteral("key-1"));
    EXPECT_EQ(response.baseUrl, QStringLiteral("https://gw.test/v1"));
    // The address keeps its outer spaces, although the switch "Yes " and the number " 25 " are
    // trimmed before they are read.
    EXPECT_EQ(response.clientIP, QStringLiteral(" 10.0.0.7 "));
    EXPECT_EQ(response.adsEnabled, true);
    EXPECT_EQ(response.ratingPromptEnabled, true);
    EXPECT_EQ(response.maxToolRounds, 25);
}

TEST(ConfigsResponseTests, LenientBooleanAndIntegerTable)
{
    struct Case {
        const char* value;
        std::optional<bool> asBoolean;
        std::optional<qint64> asInteger;
    };
    // Any text gives a Boolean, and text that is not a known yes reads as false; a bare number
    // gives none. An integer needs the whole trimmed text to be one that fits 64 bits, so +7
    // passes while 12abc and the twenty nines do not.
    const Case cases[] = {
        {"true", true, std::nullopt},
        {"false", false, std::nullopt},
        {R"("Yes ")", true, std::nullopt},
        {R"("\n ON\t")", true, std::nullopt},
        {R"("1")", true, 1},
        {R"("off")", false, std::nullopt},
        {R"("")", false, std::nullopt},
        {R"(" 25 ")", false, 25},
        {R"("+7")", false, 7},
        {R"("-3")", false, -3},
        {R"("2.5")", false, std::nullopt},
        {R"("12abc")", false, std::nullopt},
        {R"("99999999999999999999")", false, std::nullopt},
        {"40", std::nullopt, 40},
        {"2.5", std::nullopt, std::nullopt},
        {"null", std::nullopt, std::nullopt},
        {"[true]", std::nullopt, std::nullopt},
    };
    for (const Case& testCase : cases) {
        // The same value goes into both fields of one body, so an unusable value in one field must
        // not stop the other from being read.
        const QByteArray body = QByteArray(R"({"tarnwickAdsEnabled":)") + testCase.value
                                + R"(,"maxToolRounds":)" + testCase.value + "}";
        const ConfigsResponse response = ConfigsResponse::decode(body);
        EXPECT_EQ(response.adsEnabled, testCase.asBoolean) << testCase.value;
        EXPECT_EQ(response.maxToolRounds, testCase.asInteger) << testCase.value;
    }
}

TEST(ConfigsResponseTests, EmptyBodyIsAnEmptyAnswer)
{
    // Zero bytes are a valid answer with nothing set, unlike the texts [] and null, which throw.
    EXPECT_EQ(ConfigsResponse::decode({}), ConfigsResponse{});
}

TEST(ConfigsResponseTests, ClientAddressOfAnotherTypeIsNoneButTheKeyOfAnotherTypeFailsTheAnswer)
{
    // A null key is accepted as absent. Only a value of another type fails the answer.
    EXPECT_EQ(ConfigsResponse::decode(R"({"clientIp":5,"apiKey":null})").clientIP, std::nullopt);
    for (const QByteArray& body : {QByteArray(R"({"apiKey":12345})"), QByteArray(R"({"base_url":{"a":1}})")}) {
        try {
            ConfigsResponse::decode(body);
            ADD_FAILURE() << body.constData();
        } catch (const duzudevi::JsonDecodeError& error) {
            // The key path tells a maintainer which field was wrong, so the message has no need to
            // quote the value.
            EXPECT_FALSE(error.keyPath().isEmpty());
            EXPECT_FALSE(error.message().contains(QStringLiteral("12345")));
        }
    }
    EXPECT_THROW(ConfigsResponse::decode("[]"), duzudevi::JsonDecodeError);
    EXPECT_THROW(ConfigsResponse::decode("null"), duzudevi::JsonDecodeError);
}

TEST(ConfigsResponseTests, UnreadableTextIsReportedByPlaceWithoutQuotingTheKey)
{
    try {
        // The stray 1 breaks the JSON right after the key's value, where a message quoting the
        // nearby text would show the key.
        ConfigsResponse::decode(R"({"apiKey":"sk-live-secret" 1})");
        FAIL() << "no failure";
    } catch (const duzudevi::JsonDecodeError& error) {
        EXPECT_FALSE(error.message().contains(QStringLiteral("secret"))) << error.message().toStdString();
        EXPECT_TRUE(error.message().contains(QStringLiteral("byte"))) << error.message().toStdString();
    }
}

} // namespace
} // namespace vosk
