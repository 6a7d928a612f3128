/*
 * Tests finding an array's elements and an object's members as views into the source text, with
 * spacing and number digits left as written. Well-formed results are checked against
 * JsonText::parse, so both must agree on where values lie and which repeated key counts. Malformed
 * text is checked only for views that stay inside the buffer.
 */
#include "Json/JsonSourceText.h"
#include "Json/JsonText.h"

#include <gtest/gtest.h>

using namespace duzudevi;

namespace {

// Copies the viewed bytes so they can be compared with owned arrays; the text behind the views
// must still be alive here.
std::vector<QByteArray> copies(const std::vector<QByteArrayView>& views)
{
    std::vector<QByteArray> texts;
    for (const QByteArrayView view : views)
        texts.push_back(view.toByteArray());
    return texts;
}

} // namespace

TEST(JsonSourceText, FindsEachElementAsItStands)
{
    struct Case {
        QByteArray text;
        std::vector<QByteArray> elements;
    };
    // Space around an element is dropped but space within it stays. Brackets, commas and escaped
    // quotes inside strings end nothing, and a leading byte order mark is skipped. The 23-digit
    // number keeps digits a double would lose. Text whose top value is no array gives no elements.
    const std::vector<Case> cases = {
        {"[]", {}},
        {" [ \n ] ", {}},
        {"[1]", {"1"}},
        {" [ 1 , \"a,]\" ,{\"k\":[1,{}]},null,true , -1.5e3 ]",
         {"1", "\"a,]\"", "{\"k\":[1,{}]}", "null", "true", "-1.5e3"}},
        {R"(["a\"b\\", "]", "\\\"", "{"])", {R"("a\"b\\")", R"("]")", R"("\\\"")", R"("{")"}},
        {"[\n  {\n    \"a\": [\n      1\n    ]\n  },\n  [[]]\n]", {"{\n    \"a\": [\n      1\n    ]\n  }", "[[]]"}},
        {"\xEF\xBB\xBF[\"x\"]", {"\"x\""}},
        {R"(["\ud83d\ude00", 12345678901234567890123])", {R"("\ud83d\ude00")", "12345678901234567890123"}},
        {"{}", {}},
        {"\"[1,2]\"", {}},
    };
    for (const Case& arrayCase : cases) {
        SCOPED_TRACE(arrayCase.text.toStdString());
        const std::vector<QByteArrayView> elements = JsonSourceText::arrayElements(arrayCase.text);
        EXPECT_EQ(copies(elements), arrayCase.elements);
        // Each text reads as the parser read the element.
        const Json parsed = JsonText::parse(arrayCase.text);
        // The size check keeps parsed[index] in range when the counts differ, which the comparison
        // above already reports. It also passes over the rows that are not arrays.
        if (parsed.is_array() && parsed.size() == elements.size()) {
            for (size_t index = 0; index < elements.size(); ++index)
                EXPECT_EQ(JsonText::parse(elements[index]).dump(), parsed[index].dump());
        }
    }
}

TEST(JsonSourceText, FindsTheMemberTheParsersKeep)
{
    // Holds "a" twice at the top and once inside b, a closing brace inside a string, and a key
    // that matches "ch" only once its escape is decoded.
    const QByteArray object = R"( { "a" : 1, "b":[2, {"a":3}], "a" : {"c" : "}"} , "c\u0068":"escaped key" } )";
    EXPECT_EQ(JsonSourceText::memberValue(object, "a"), QByteArrayView(R"({"c" : "}"})")) << "the last of repeated keys";
    EXPECT_EQ(JsonText::parse(object).at("a").dump(), R"({"c":"}"})");
    EXPECT_EQ(JsonSourceText::memberValue(object, "b"), QByteArrayView(R"([2, {"a":3}])"));
    EXPECT_EQ(JsonSourceText::memberValue(object, "ch"), QByteArrayView(R"("escaped key")"));
    EXPECT_EQ(JsonSourceText::memberValue(object, "c"), std::nullopt) << "only the object's own keys";
    EXPECT_EQ(JsonSourceText::memberValue(object, "z"), std::nullopt);
    EXPECT_EQ(JsonSourceText::memberValue("{}", "a"), std::nullopt);
    EXPECT_EQ(JsonSourceText::memberValue(R"([{"a":1}])", "a"), std::nullopt) << "not an object";
}

// Text that is not JSON gives meaningless answers, but none beyond its end.
TEST(JsonSourceText, StaysWithinTextThatIsNotJson)
{
    for (const QByteArray& text : {QByteArray("[\"open"), QByteArray("[[[1"), QByteArray("[1,"), QByteArray("[\"a\\"),
                                  QByteArray("{\"a"), QByteArray("{\"a\":"), QByteArray("{\"a\\u00"), QByteArray("")}) {
        SCOPED_TRACE(text.toStdString());
        for (const QByteArrayView element : JsonSourceText::arrayElements(text)) {
            EXPECT_GE(element.data(), text.data());
            EXPECT_LE(element.data() + element.size(), text.data() + text.size());
        }
        if (const auto value = JsonSourceText::memberValue(text, "a")) {
            EXPECT_LE(value->data() + value->size(), text.data() + text.size());
        }
    }
}
