/*
 * Tests decoding JSON into typed values and encoding them again, with Sample as a record that has
 * a required, an optional and a defaulted key. Failures are judged by the key path that
 * JsonDecodeError carries, which failurePath extracts. The remaining tests pin the rules for
 * integers, base64 bytes and dates.
 */
#include "Json/JsonDecodeError.h"
#include "Json/JsonObjectWriter.h"
#include "Json/JsonReader.h"
#include "Json/JsonText.h"

#include <gtest/gtest.h>

using namespace duzudevi;

namespace {

enum class Colour { red, green };

struct Sample {
    QString name;
    std::optional<qint64> count;
    Colour colour = Colour::red;

    static Sample fromJson(const JsonObjectReader& reader)
    {
        // A missing or null name fails, while a missing or null count becomes nullopt and a null
        // colour becomes red. The leniency ends there: a value of the wrong kind, such as a count
        // of 1.5 or the colour "blue", still fails.
        return {reader.get<QString>("name"), reader.getOptional<qint64>("count"),
                reader.getOr<Colour>("colour", Colour::red)};
    }
    Json toJson() const
    {
        return JsonObjectWriter().put("name", name).putIfPresent("count", count).put("colour", colour).take();
    }
    bool operator==(const Sample&) const = default;
};

// Decodes a list of samples, so that paths begin with an index. The marker returned on success
// differs from any path, including an empty one.
QString failurePath(const char* text)
{
    try {
        decodeJson<std::vector<Sample>>(JsonText::parse(text));
    } catch (const JsonDecodeError& error) {
        return error.keyPath();
    }
    return QStringLiteral("<no failure>");
}

} // namespace

// Stands outside the unnamed namespace because a specialisation must be declared in a namespace
// that encloses its template.
template<>
struct duzudevi::EnumStrings<Colour> {
    static constexpr std::array values{std::pair{Colour::red, std::string_view("red")},
                                       std::pair{Colour::green, std::string_view("green")}};
};

TEST(JsonReader, RoundTripsRecordsAndLeavesAbsentOptionalsOut)
{
    const Sample sample{QStringLiteral("a/b"), std::nullopt, Colour::green};
    const Json written = encodeJson(sample);
    EXPECT_FALSE(written.contains("count"));
    // Keys come out sorted, so colour precedes name although toJson puts name first.
    EXPECT_EQ(JsonText::compact(written), QByteArray(R"({"colour":"green","name":"a/b"})"));
    EXPECT_EQ(decodeJson<Sample>(written), sample);
}

TEST(JsonReader, MissingNullAndMistypedValuesFailWithTheirKeyPath)
{
    // Element 0 decodes, and the empty object after it lacks its name, hence index 1.
    EXPECT_EQ(failurePath(R"([{"name":"x"},{}])"), QStringLiteral("[1].name"));
    EXPECT_EQ(failurePath(R"([{"name":null}])"), QStringLiteral("[0].name"));
    EXPECT_EQ(failurePath(R"([{"name":7}])"), QStringLiteral("[0].name"));
    EXPECT_EQ(failurePath(R"([{"name":"x","count":1.5}])"), QStringLiteral("[0].count"));
    EXPECT_EQ(failurePath(R"([{"name":"x","count":true}])"), QStringLiteral("[0].count"));
    EXPECT_EQ(failurePath(R"([{"name":"x","colour":"blue"}])"), QStringLiteral("[0].colour"));
    EXPECT_EQ(failurePath(R"([{"name":"x","count":null,"colour":null}])"), QStringLiteral("<no failure>"));
}

TEST(JsonReader, IntegersAreStrict)
{
    struct Case {
        const char* text;
        std::optional<qint64> expected;
    };
    // A whole number written as 3.0 is accepted. 9223372036854775807 is the largest qint64, and
    // one more must fail instead of wrapping or rounding.
    const Case cases[] = {
        {"42", 42},
        {"-7", -7},
        {"3.0", 3},
        {"9223372036854775807", 9223372036854775807LL},
        {"9223372036854775808", std::nullopt},
        {"1.5", std::nullopt},
        {"\"4\"", std::nullopt},
        {"false", std::nullopt},
        {"1e300", std::nullopt},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.text);
        const Json value = JsonText::parse(testCase.text);
        if (testCase.expected)
            EXPECT_EQ(decodeJson<qint64>(value), *testCase.expected);
        else
            EXPECT_THROW(decodeJson<qint64>(value), JsonDecodeError);
    }
}

TEST(JsonReader, BytesAreStrictBase64AndDatesAreNumbers)
{
    EXPECT_EQ(decodeJson<QByteArray>(Json("aGVsbG8=")), QByteArray("hello"));
    // The same text with a space inside is refused, where a lenient decoder would skip the space.
    EXPECT_THROW(decodeJson<QByteArray>(Json("aGVs bG8=")), JsonDecodeError);
    EXPECT_THROW(decodeJson<Date>(Json("2024-01-01T00:00:00Z")), JsonDecodeError);

    // The date goes through text and is compared without tolerance, so the writer must print
    // enough digits to restore the same double.
    const Date date = Date::fromSecondsSinceReference(757382400.123456789);
    const Json written = JsonText::parse(JsonText::compact(encodeJson(date)));
    EXPECT_EQ(decodeJson<Date>(written).secondsSinceReference(), date.secondsSinceReference());
}
