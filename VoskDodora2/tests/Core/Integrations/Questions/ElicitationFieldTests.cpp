/*
 * Checks how a form's JSON schema becomes typed fields: which properties are taken up, in what
 * order, and which kind, title, description and default each one gets. Two entry points are
 * driven, fields() with a whole schema and parse() with a single property, mostly through tables
 * that pair raw JSON text with the expected result. Input of the wrong shape is part of the
 * contract: it drops a bound, an option or a field, and none of these rows expects an exception.
 */
#include "Core/Integrations/Questions/ElicitationField.h"

#include "Json/JsonText.h"

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::elicitation_field_tests {
namespace {

using duzudevi::Json;
using duzudevi::JSONValue;
using Option = ElicitationField::Option;

JSONValue json(const char* text)
{
    return JSONValue::fromAny(Json::parse(text));
}

QStringList idsOf(const std::vector<ElicitationField>& fields)
{
    QStringList ids;
    for (const ElicitationField& field : fields)
        ids << field.id;
    return ids;
}

TEST(ElicitationField, FormOrderIsRequiredFirstThenTheRestByScalarValue)
{
    // Required names lead in the order of their own list, so "b" comes first in the first row and
    // the unknown "zz" adds nothing. The rest sort by character value, "C" (0x43) before "a"
    // (0x61). A 3 or a repeated "b" in the list is passed over. The row with U+FF21 tells scalar
    // order from UTF-16 order: the emoji's first unit, 0xD83D, is below 0xFF21, but its scalar
    // value 0x1F600 is above it.
    const struct {
        const char* schema;
        QStringList ids;
    } cases[] = {
        {R"({"properties":{"a":{"type":"string"},"b":{"type":"string"},"C":{"type":"string"}},"required":["b","zz"]})",
         {"b", "C", "a"}},
        {R"({"properties":{"a":{"type":"string"},"b":{"type":"string"}},"required":["b",3,"a","b"]})", {"b", "a"}},
        {R"({"properties":{"x":{"type":"string"},"y":{},"z":{"type":"object"},"w":{"type":["string"]}}})", {"x"}},
        {R"({"properties":{"\uFF21":{"type":"string"},"\uD83D\uDE00":{"type":"string"}}})", {"\uFF21", "\U0001F600"}},
        {R"({"type":"object"})", {}},
        {R"({"properties":[1]})", {}},
        {R"("not an object")", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(idsOf(ElicitationField::fields(json(c.schema))), c.ids) << c.schema;
}

TEST(ElicitationField, RequiredFlagFollowsTheList)
{
    const auto fields = ElicitationField::fields(
        json(R"({"properties":{"a":{"type":"boolean"},"b":{"type":"boolean"}},"required":["b"]})"));
    ASSERT_EQ(fields.size(), 2u);
    // The required "b" has moved to index 0, so the flags are read in form order and not in schema
    // order.
    EXPECT_TRUE(fields[0].isRequired);
    EXPECT_FALSE(fields[1].isRequired);
}

TEST(ElicitationField, ParseReadsEachKind)
{
    using F = ElicitationField;
    // Names pair with enum values after non-strings are dropped from both lists: ["a","b"] with
    // [1,"B","x"] gives a "B" and b "x". A value left without a name shows itself. An empty enum
    // is still a choice, with no options, while an empty oneOf gives plain text and hides a filled
    // anyOf. Length bounds must be whole numbers: 3.0 counts as 3, but 2.5, 1e300 and "9" are
    // dropped and the field stays.
    const struct {
        const char* property;
        // Empty when parse() must give no field at all.
        std::optional<F::Kind> kind;
    } cases[] = {
        {R"({"type":"string"})", F::Text{}},
        {R"({"type":"string","format":"email","minLength":3.0,"maxLength":"9"})", F::Text{"email", 3, std::nullopt}},
        {R"({"type":"string","minLength":2.5,"maxLength":1e300})", F::Text{}},
        {R"({"type":"integer","minimum":1,"maximum":2.5})", F::Number{true, 1.0, 2.5}},
        {R"({"type":"number","minimum":"1"})", F::Number{false, std::nullopt, std::nullopt}},
        {R"({"type":"boolean"})", F::Boolean{}},
        {R"({"type":"string","enum":[1,"x"],"enumNames":["Ex"]})", F::Choice{{{"x", "Ex"}}}},
        {R"({"type":"string","enum":["a","b"],"enumNames":["A"]})", F::Choice{{{"a", "A"}, {"b", "b"}}}},
        {R"({"type":"string","enum":["a","b"],"enumNames":[1,"B","x"]})", F::Choice{{{"a", "B"}, {"b", "x"}}}},
        {R"({"type":"string","enum":[]})", F::Choice{}},
        {R"({"type":"string","oneOf":[]})", F::Text{}},
        {R"({"type":"string","oneOf":[{"const":"a"},{"const":1},{"const":"b","title":"Bee"}]})",
         F::Choice{{{"a", "a"}, {"b", "Bee"}}}},
        {R"({"type":"string","oneOf":[],"anyOf":[{"const":"a"}]})", F::Text{}},
        {R"({"type":"string","enum":"a","anyOf":[{"const":"a","title":"A"}]})", F::Choice{{{"a", "A"}}}},
        {R"({"type":"array","items":{"type":"string"}})", std::nullopt},
        {R"({"type":"array"})", std::nullopt},
        {R"({"type":"array","items":{"anyOf":[{"const":"a","title":"A"}]},"minItems":1,"maxItems":2.0})",
         F::MultipleChoice{{{"a", "A"}}, 1, 2}},
        {R"({"type":"null"})", std::nullopt},
        {R"({"type":"object","properties":{}})", std::nullopt},
        {R"({"enum":["a"]})", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<F> field = F::parse("name", json(c.property), false);
        // Has to be an ASSERT: past this line a parsed field implies an expected kind, so the
        // dereference of c.kind below has a value.
        ASSERT_EQ(field.has_value(), c.kind.has_value()) << c.property;
        if (field) {
            EXPECT_TRUE(field->kind == *c.kind) << c.property;
        }
    }
}

TEST(ElicitationField, ParseReadsTitleDescriptionAndDefault)
{
    // A title that is not text falls back to one made from the name, "first_name" becoming "First
    // name". A description of the wrong type counts as absent. The default is taken as it stands,
    // even an object for a string property.
    const struct {
        const char* property;
        QString title;
        std::optional<QString> description;
        // An explicit null is a default of its own, JSONValue(nullptr), and must not be confused
        // with nullopt, which means that the property named none.
        std::optional<JSONValue> defaultValue;
    } cases[] = {
        {R"({"type":"string","title":"Your name","description":"As on the card","default":{"a":[1]}})", "Your name",
         "As on the card", json(R"({"a":[1]})")},
        {R"({"type":"string","title":5,"description":false})", "First name", std::nullopt, std::nullopt},
        {R"({"type":"boolean","default":null})", "First name", std::nullopt, JSONValue(nullptr)},
    };
    for (const auto& c : cases) {
        const auto field = ElicitationField::parse("first_name", json(c.property), true);
        ASSERT_TRUE(field) << c.property;
        EXPECT_EQ(field->title, c.title);
        EXPECT_EQ(field->description, c.description);
        EXPECT_EQ(field->defaultValue, c.defaultValue);
        EXPECT_TRUE(field->isRequired);
    }
}

} // namespace
} // namespace vosk::elicitation_field_tests
