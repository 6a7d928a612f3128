#include "Json/JsonDecodeError.h"
#include "Json/JsonText.h"
#include "Json/JsonView.h"

#include "Json/JsonTestTexts.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace duzudevi;
using json_test_texts::nested;
using json_test_texts::withRoomAfter;

namespace {

// Everything a view tells of a value, and of its members "a" and "b", as a
// tree to compare.
Json described(const JsonView& value)
{
    Json description = {{"object", value.isObject()}, {"array", value.isArray()}, {"isString", value.isString()}};
    if (const std::optional<std::string_view> text = value.string())
        description["string"] = std::string(*text);
    if (const std::optional<double> number = value.number())
        description["number"] = *number;
    if (const std::optional<qint64> whole = value.wholeNumber())
        description["whole"] = *whole;
    Json elements = Json::array();
    for (const JsonView& element : value.elements())
        elements.push_back(described(element));
    description["elements"] = std::move(elements);
    for (const char* key : {"a", "b"}) {
        if (const std::optional<JsonView> member = value.member(key))
            description[key] = described(*member);
    }
    return description;
}

// The description of the text read as a view where it was parsed.
Json describedInPlace(QByteArrayView text, int maxDepth = JsonText::defaultMaxDepth)
{
    Json description;
    JsonText::read(text, 0, [&description](const JsonView& root) { description = described(root); }, maxDepth);
    return description;
}

} // namespace

// Whether simdjson parsed the text or only the careful reader could, a view
// reads as the tree parse() builds.
TEST(JsonView, ReadsAsTheTreeParseBuilds)
{
    const std::vector<QByteArray> texts = {
        "{}", "[]", "0", "-7", "2.5", "7.0", "1e2", "true", "null", R"("text")",
        R"({"a":1,"a":2})", R"({"a":{"b":[1,2.5,7.0,"x",null,true,{}]},"b":-3})",
        "[18446744073709551615, -9223372036854775808, 1e300, 3.0]",
        // Only the careful reader takes these: an integer past 64 bits, and
        // nesting at the depth limit.
        R"({"a":99999999999999999999,"b":[1]})", nested(256, ""),
    };
    for (const QByteArray& text : texts) {
        SCOPED_TRACE(text.left(40).toStdString());
        const Json tree = JsonText::parse(text);
        EXPECT_EQ(describedInPlace(text), described(JsonView(tree)));
    }
}

TEST(JsonView, MembersAndNumbersFollowTheTreesRules)
{
    const struct {
        QByteArray text;
        Json expected;
    } cases[] = {
        {R"({"a":1,"a":2})", 2},
        {R"({"a":7.0})", 7},
        {R"({"a":2.5})", nullptr},
        {R"({"a":18446744073709551615})", nullptr},
        {R"({"a":-9223372036854775808})", std::numeric_limits<qint64>::min()},
        {R"({"a":"3"})", nullptr},
        {R"({"a":99999999999999999999})", nullptr},
        {R"([{"a":1}])", "no member"},
        {R"({"b":1})", "no member"},
        {R"({"a":null})", nullptr},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.text.toStdString());
        Json found = "no member";
        JsonText::read(each.text, 0, [&found](const JsonView& root) {
            if (const std::optional<JsonView> member = root.member("a"))
                found = member->wholeNumber() ? Json(*member->wholeNumber()) : Json();
        });
        EXPECT_EQ(found, each.expected);
    }
}

TEST(JsonView, ReadingRefusesWhatParseRefuses)
{
    using namespace std::string_literals;
    const std::vector<std::string> texts = {
        "", " ", "{", "[1,]", "[1] x", "1e400", "1\0x"s, "\"a\0b\""s, nested(257, "").toStdString(),
        nested(256, R"({"a":[]})").toStdString(),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(::testing::PrintToString(text.substr(0, 40)));
        const QByteArray bytes(text.data(), qsizetype(text.size()));
        bool read = false;
        EXPECT_THROW(JsonText::read(bytes, 0, [&read](const JsonView&) { read = true; }), JsonDecodeError);
        EXPECT_THROW(JsonText::parse(bytes), JsonDecodeError);
        EXPECT_FALSE(read);
    }
}

// Read where it lies, the text ends at its length whatever follows it.
TEST(JsonView, ATextReadWhereItLiesEndsAtItsLength)
{
    const QByteArray cut = withRoomAfter("[[1]", ']');
    ASSERT_GE(cut.capacity() - cut.size(), JsonText::readAheadBytes);
    EXPECT_THROW(JsonText::read(cut, cut.capacity() - cut.size(), [](const JsonView&) {}), JsonDecodeError);
    const QByteArray whole = withRoomAfter(R"({"a":[1,2]})", '}');
    qsizetype count = 0;
    JsonText::read(whole, whole.capacity() - whole.size(), [&count](const JsonView& root) {
        const JsonView::Elements elements = root.member("a")->elements();
        count = std::distance(elements.begin(), elements.end());
    });
    EXPECT_EQ(count, 2);
}

// A text parsed or read while a reader runs leaves its root as it was; what
// the reader throws reaches the caller, and reading goes on afterwards.
TEST(JsonView, ARootOutlivesTextsReadMeanwhileAndItsReadersFailures)
{
    Json before;
    Json after;
    JsonText::read(R"({"a":[1,{"b":"kept"}]})", 0, [&](const JsonView& root) {
        before = described(root);
        EXPECT_EQ(JsonText::parse(R"([{"unrelated":"text read meanwhile"}])").size(), 1u);
        JsonText::read(R"({"a":"another root"})", 0, [](const JsonView& other) {
            EXPECT_EQ(other.member("a")->string(), "another root");
        });
        after = described(root);
    });
    EXPECT_EQ(before, after);
    EXPECT_EQ(before["a"]["elements"][1]["b"]["string"], "kept");

    EXPECT_THROW(JsonText::read("[1]", 0, [](const JsonView&) { throw std::runtime_error("the reader's own"); }),
                 std::runtime_error);
    EXPECT_EQ(describedInPlace("[1]"), described(JsonView(JsonText::parse("[1]"))));
}
