#include "Json/JsonDecodeError.h"
#include "Json/JsonText.h"
#include "Json/StreamEventParser.h"
#include "Json/StreamEventValue.h"
#include "Json/TextBuffer.h"

#include "Json/JsonTestTexts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace duzudevi;
using json_test_texts::nested;

namespace {

// nlohmann's own verdict on a text, the model JsonText::parse keeps to
// whichever parser reads it.
std::optional<Json> nlohmannReading(const std::string& text)
{
    try {
        return Json::parse(text);
    } catch (const Json::exception&) {
        return std::nullopt;
    }
}

QByteArray withSpareRoom(const std::string& text)
{
    return json_test_texts::withRoomAfter(QByteArray::fromStdString(text), ']');
}

std::string nlohmannCompact(const Json& value)
{
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace

TEST(JsonText, RefusesMalformedAndTooDeeplyNestedText)
{
    EXPECT_THROW(JsonText::parse("{\"a\":"), JsonDecodeError);
    // An HTTP answer without a body reads as a null array.
    EXPECT_THROW(JsonText::parse(QByteArray()), JsonDecodeError);
    EXPECT_THROW(JsonText::parseInPlace(QByteArray()), JsonDecodeError);
    EXPECT_THROW(JsonText::parse("{\"a\":1e400}"), JsonDecodeError);
    const QByteArray deep = QByteArray(300, '[') + QByteArray(300, ']');
    EXPECT_THROW(JsonText::parse(deep), JsonDecodeError);
    EXPECT_NO_THROW(JsonText::parse(deep, 300));
    // Brackets inside strings do not count.
    EXPECT_NO_THROW(JsonText::parse("\"" + QByteArray(1000, '[') + "\""));
}

// A NUL byte is no JSON outside a string (nor raw inside one): nothing after
// a complete value may hide behind it, whichever reader is asked. Written as
// an escape inside a string, it is a character like any other.
TEST(JsonText, RefusesANulByteWhereverItStands)
{
    using namespace std::string_literals;
    const std::vector<std::string> texts = {
        "1\0x"s, "1\0"s, "true\0"s, "[1]\0"s, "[1]\0[2]"s, "{\"a\":1}\0{\"b\":2}"s, "\0"s, " \0 1"s, "\"a\0b\""s,
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(::testing::PrintToString(text));
        const QByteArray bytes(text.data(), qsizetype(text.size()));
        EXPECT_THROW(JsonText::parse(bytes), JsonDecodeError);
        EXPECT_THROW(JsonText::parseInPlace(withSpareRoom(text)), JsonDecodeError);
        EXPECT_THROW(JsonText::readArrayInPlace(bytes, [](const Json&) {}), JsonDecodeError);
        EXPECT_EQ(JsonText::parseObject(bytes), std::nullopt);
        EXPECT_THROW(StreamEventParser::parse(bytes), JsonDecodeError);
    }
    EXPECT_EQ(JsonText::parse(R"(["a\u0000b"])"), Json::array({"a\0b"s}));
}

// With no texts in place, the indented form is nlohmann's to the byte; a
// text in place stands where its value would, exactly as given.
TEST(JsonText, PrettyKeepsTextsInPlace)
{
    const std::vector<Json> values = {
        Json::object(),
        Json::array(),
        nullptr,
        -0.0,
        std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<quint64>::max(),
        "quote \" backslash \\ controls \b\x01 invalid \xFF caf\xC3\xA9",
        Json::parse(R"({"b":[1,{"z":"\u0001","a":null}],"a\n\"key":{"":[]}})"),
        Json::parse(R"([[[]],{"k":{}},[{"a":[1,[2.5,{"b":"c"}]]}]])"),
    };
    for (const Json& value : values) {
        SCOPED_TRACE(nlohmannCompact(value));
        EXPECT_EQ(JsonText::pretty(value, {}).toStdString(),
                  value.dump(2, ' ', false, Json::error_handler_t::replace));
    }
    const Json tree = Json::parse(R"({"a":[1,{"x":2},3],"b":{"c":"d"}})");
    const QByteArray kept = " {\"x\" : 2.50,\n\"x\":[] }";
    const QByteArray written = JsonText::pretty(tree, {{&tree["a"][1], kept}, {&tree["b"]["c"], "1E2"}});
    EXPECT_EQ(written, "{\n  \"a\": [\n    1,\n    " + kept + ",\n    3\n  ],\n  \"b\": {\n    \"c\": 1E2\n  }\n}");
    EXPECT_EQ(JsonText::pretty(tree, {{&tree, "[]"}}), "[]");
}

// A value in place is written as the value it stands for, whose own values
// may stand in for others; the text is the compact text of the tree the
// values would make.
TEST(JsonText, CompactWritesValuesInPlace)
{
    const Json kept = Json::parse(R"({"text":"caf\u00e9 \"q\"\n","input":{"b":[1,2],"a":null}})");
    const Json keptInKept = Json::parse(R"(["x",{"y":[]}])");
    const Json tree = Json::parse(R"({"content":[null,2,null],"z":{"w":null}})");
    const JsonText::ValuesInPlace values{
        {&tree["content"][0], &kept}, {&tree["content"][2], &kept}, {&tree["z"]["w"], &kept["input"]["a"]},
        {&kept["input"]["a"], &keptInKept}};
    Json expected = tree;
    expected["content"][0] = kept;
    expected["content"][0]["input"]["a"] = keptInKept;
    expected["content"][2] = expected["content"][0];
    expected["z"]["w"] = keptInKept;
    EXPECT_EQ(JsonText::compact(tree, values), JsonText::compact(expected));
    EXPECT_EQ(JsonText::compact(tree, {}), JsonText::compact(tree));
    EXPECT_EQ(JsonText::compact(tree, {{&tree, &kept["text"]}}), R"("café \"q\"\n")");

    const std::map<qint64, Json> elements{{7, kept}, {-1, keptInKept}, {2, nullptr}};
    Json placed = {{"output", "replaced"}};
    JsonText::ValuesInPlace placedValues;
    JsonText::placeElements(placed["output"], elements, placedValues);
    EXPECT_EQ(JsonText::compact(placed, placedValues),
              JsonText::compact(Json{{"output", Json::array({keptInKept, nullptr, kept})}}));
    EXPECT_EQ(placedValues.size(), 3u);
}

// A string in place is written as that string, escaped as nlohmann escapes
// it, also inside a value in place; the tree's own value is never read.
TEST(JsonText, CompactWritesStringsInPlace)
{
    const Json kept = Json::parse(R"({"text":"","n":1})");
    const Json tree = Json::parse(R"({"content":[null],"other":"own"})");
    const std::string text = "caf\xC3\xA9 \"q\"\n\x01\\";
    const JsonText::ValuesInPlace values{{&tree["content"][0], &kept}};
    const JsonText::StringsInPlace strings{{&kept["text"], text}, {&tree["other"], ""}};
    Json expected = tree;
    expected["content"][0] = kept;
    expected["content"][0]["text"] = text;
    expected["other"] = "";
    EXPECT_EQ(JsonText::compact(tree, values, strings), JsonText::compact(expected));
}

// Accepts what nlohmann accepts and builds the same tree, number kinds
// included; refuses the rest. Read in place, the bytes after the text
// change nothing.
TEST(JsonText, ReadsEveryTextAsNlohmannDoes)
{
    const std::vector<std::string> texts = {
        "{}", "[]", "0", "-0", "42", "-7", "1.5", "1e2", "1E-2", "-0.0", "1e-400", "1.7976931348623157e308",
        "18446744073709551615", "99999999999999999999", "-9223372036854775809", "true", "false", "null",
        R"("text")", R"("\u00e9\ud83d\ude00 caf)" "\xC3\xA9" R"(")", R"("a\u0000b")", R"("\"\\\/\b\f\n\r\t")",
        " \t\r\n[1, 2]\n", R"({"a":1,"a":2})", R"({"b":{"c":[1,{"d":null}]},"a":[]})",
        "", " ", "{", "[1,]", R"({"a":})", R"({"a" 1})", "01", "1.", ".5", "+1", "-", "nul", "NaN", "1e400",
        "[1] x", "[1,2", R"("abc)", R"("\x")", R"("\ud800")", "\"\xFF\"", "\"\xC3\"", "\"a\nb\"", "\"\x01\"",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const std::optional<Json> expected = nlohmannReading(text);
        const QByteArray roomy = withSpareRoom(text);
        ASSERT_GE(roomy.capacity() - roomy.size(), JsonText::readAheadBytes);
        // The room after a buffer's text holds what was written there before.
        TextBuffer buffer;
        buffer.append(2 * JsonText::readAheadBytes, '[');
        buffer.clear();
        buffer.append(text.data(), qsizetype(text.size()));
        buffer.makeRoomAfter(JsonText::readAheadBytes);
        ASSERT_GE(buffer.roomAfter(), JsonText::readAheadBytes);
        if (!expected) {
            EXPECT_THROW(JsonText::parse(QByteArrayView(text.data(), qsizetype(text.size()))), JsonDecodeError);
            EXPECT_THROW(JsonText::parseInPlace(roomy), JsonDecodeError);
            EXPECT_THROW(JsonText::parseInPlace(buffer), JsonDecodeError);
            continue;
        }
        const Json value = JsonText::parse(QByteArrayView(text.data(), qsizetype(text.size())));
        EXPECT_EQ(value, *expected);
        EXPECT_EQ(value.dump(), expected->dump());
        EXPECT_EQ(JsonText::parseInPlace(roomy).dump(), expected->dump());
        EXPECT_EQ(JsonText::parseInPlace(buffer).dump(), expected->dump());
        // Zero is zero; only nlohmann keeps that "-0" was written with a sign, as a signed integer.
        if (text != "-0") {
            EXPECT_EQ(value.type(), expected->type());
        }
    }
}

// An array's elements arrive one by one as parse() builds them, whichever
// parser reads the text; other JSON reads nothing, and malformed text fails
// as it does in parse(). A text parsed while the elements are read leaves
// the rest of them as they were.
TEST(JsonText, ReadsAnArrayElementByElementAsParseBuildsIt)
{
    // Deep enough for the deepest text, which only the careful reader reads.
    constexpr int maxDepth = 257;
    const std::vector<std::string> texts = {
        "[]", R"([1, "two", {"b": [3], "a": null}, [], 18446744073709551615])",
        R"([18446744073709551616, {"a": 1}])", "[" + nested(256, "").toStdString() + "]",
        "{}", "1", R"("text")", "", "[1,", "[1] x",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const QByteArray roomy = withSpareRoom(text);
        const std::optional<Json> expected = nlohmannReading(text);
        std::vector<Json> elements;
        const auto readElement = [&](const Json& element) {
            EXPECT_EQ(JsonText::parse(R"([{"unrelated": "text read meanwhile"}])", maxDepth).size(), 1u);
            elements.push_back(element);
        };
        if (!expected) {
            EXPECT_THROW(JsonText::readArrayInPlace(roomy, readElement, maxDepth), JsonDecodeError);
        } else if (!expected->is_array()) {
            EXPECT_FALSE(JsonText::readArrayInPlace(roomy, readElement, maxDepth));
            EXPECT_TRUE(elements.empty());
        } else {
            EXPECT_TRUE(JsonText::readArrayInPlace(roomy, readElement, maxDepth));
            EXPECT_EQ(Json(elements), JsonText::parse(roomy, maxDepth));
        }
    }
}

TEST(JsonText, TheDepthLimitHoldsAtItsEdge)
{
    struct Case {
        QByteArray text;
        int maxDepth;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {nested(256, ""), 256, true},
        {nested(257, ""), 256, false},
        {nested(256, "1"), 256, true},
        {nested(257, "1"), 256, false},
        {nested(255, "{}"), 256, true},
        {nested(256, "{}"), 256, false},
        {nested(255, R"({"a":1})"), 256, true},
        {nested(256, R"({"a":[]})"), 256, false},
        {nested(10, "\"[[[[\""), 10, true},
        {nested(11, ""), 10, false},
        {nested(300, "0"), 300, true},
    };
    for (const Case& depthCase : cases) {
        SCOPED_TRACE(depthCase.text.left(20).toStdString() + " limit " + std::to_string(depthCase.maxDepth));
        if (depthCase.accepted)
            EXPECT_NO_THROW(JsonText::parse(depthCase.text, depthCase.maxDepth));
        else
            EXPECT_THROW(JsonText::parse(depthCase.text, depthCase.maxDepth), JsonDecodeError);
    }
    std::string deepObjects;
    for (int level = 0; level < 257; ++level)
        deepObjects += R"({"a":)";
    deepObjects += "1" + std::string(257, '}');
    EXPECT_THROW(JsonText::parse(QByteArrayView(deepObjects.data(), qsizetype(deepObjects.size()))), JsonDecodeError);
    EXPECT_NO_THROW(JsonText::parse(QByteArrayView(deepObjects).sliced(5, deepObjects.size() - 6)));
}

TEST(JsonText, FailuresSayWhatIsWrong)
{
    try {
        JsonText::parse("[1,]");
        FAIL() << "no failure";
    } catch (const JsonDecodeError& error) {
        EXPECT_TRUE(error.keyPath().isEmpty());
        EXPECT_TRUE(error.problem().startsWith(QStringLiteral("the text is not valid JSON ("))) << error.problem().toStdString();
    }
    try {
        JsonText::parse(R"({"apiKey": "sk-secret-value" x})");
        FAIL() << "no failure";
    } catch (const JsonDecodeError& error) {
        EXPECT_EQ(error.problem(), QStringLiteral("the text is not valid JSON (at byte 30)"));
    }
    try {
        JsonText::parse(nested(257, ""));
        FAIL() << "no failure";
    } catch (const JsonDecodeError& error) {
        EXPECT_EQ(error.problem(), QStringLiteral("the JSON text is nested more than 256 levels deep"));
    }
}

namespace {

// Values that exercise every rule of nlohmann's writing: escapes, invalid
// UTF-8, numbers that are not finite, key order, containers empty and nested.
std::vector<Json> writtenValues()
{
    std::vector<Json> values = {
        Json::object(),
        Json::array(),
        nullptr,
        true,
        0,
        -0.0,
        1.5,
        1e300,
        std::numeric_limits<quint64>::max(),
        std::numeric_limits<qint64>::min(),
        std::numeric_limits<double>::quiet_NaN(),
        -std::numeric_limits<double>::infinity(),
        "",
        "/ slash, \x7F delete, caf\xC3\xA9, \xF0\x9F\x98\x80",
        "quote \" backslash \\ and \b\f\n\r\t",
        "invalid \xFF byte and cut \xC3",
        Json::parse(R"({"b":[1,{"z":"\u0001","a":null}],"a\n\"key":{"":[]}})"),
        Json::parse(R"([[], {}, [[{"a": [{}, []]}]], {"x": {"y": {"z": [1, 2.5, "three", false]}}}])"),
    };
    std::string controls;
    for (char character = 0; character < 0x20; ++character)
        controls += character;
    values.push_back(controls);
    values.push_back(Json{{controls, controls}});
    // Escapes on both sides of every eight-byte stretch that is tested at once.
    for (const char special : {'"', '\\', '\n', '\x1F', '\xFF'}) {
        for (size_t position = 0; position < 18; ++position) {
            std::string text(20, 'a');
            text[position] = special;
            values.push_back(text);
        }
    }
    return values;
}

} // namespace

// compact writes exactly what nlohmann writes: the same escapes, invalid
// UTF-8 as U+FFFD, numbers that are not finite as null, keys in order.
TEST(JsonText, CompactWritesWhatNlohmannWrites)
{
    for (const Json& value : writtenValues()) {
        SCOPED_TRACE(nlohmannCompact(value));
        EXPECT_EQ(JsonText::compact(value).toStdString(), nlohmannCompact(value));
    }
}

// pretty writes what nlohmann writes indented by two spaces, so state files
// keep their form byte for byte.
TEST(JsonText, PrettyWritesWhatNlohmannWrites)
{
    for (const Json& value : writtenValues()) {
        SCOPED_TRACE(nlohmannCompact(value));
        EXPECT_EQ(JsonText::pretty(value).toStdString(), value.dump(2, ' ', false, Json::error_handler_t::replace));
    }
}
