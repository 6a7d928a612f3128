/*
 * Checks the sentences that validateToolArguments appends when a tool's arguments do not fit its
 * JSON schema. A table holds arguments and schemas as JSON text; problemsOf parses both, validates
 * them with an empty path and returns the collected list. Lists are compared whole, so wording,
 * number and order of the problems all count, and an empty list means the arguments fit. A second
 * test passes a path of its own and a list that already holds an entry.
 */
#include "Core/Integrations/ToolArgumentValidation.h"

#include "Json/JsonText.h"

#include <gtest/gtest.h>

using duzudevi::JSONValue;
using vosk::validateToolArguments;

namespace {

// The text has to be NUL-terminated JSON, since QByteArray(text) measures it up to the first NUL.
JSONValue jsonValueOf(const char* text)
{
    return JSONValue::fromAny(duzudevi::JsonText::parse(QByteArray(text)));
}

// The empty path stands for the arguments themselves. With it a problem at the top reads "The
// arguments must be ...", an item of a top-level array is called arguments[1], and a member goes
// by its bare name, such as count or address.city.
QStringList problemsOf(const char* arguments, const char* schema)
{
    QStringList problems;
    validateToolArguments(jsonValueOf(arguments), jsonValueOf(schema), QString(), problems);
    return problems;
}

// The problems stand in the order in which the validator must report them; what only labels a
// failed row.
struct ValidationCase {
    const char* what;
    const char* arguments;
    const char* schema;
    QStringList problems;
};

} // namespace

// Order is part of the contract. In the last row the missing names come first, in the schema's own
// order (z, y), and then the members in sorted order, a before b, although both the arguments and
// the schema write b first. Extra members are sorted too: alpha is reported before zeta.
TEST(ToolArgumentValidation, SentencesForEachKindOfProblem)
{
    // A schema part of the wrong kind switches its check off instead of failing: the 7 among the
    // type names is skipped, [1, 2] leaves no type to check, and "required": "a" requires nothing.
    // An empty enum is different, as it is a valid list that no value is in. Numbers go by value,
    // so 2.0 passes as an integer and matches the enum member 2, while the string "1" does not
    // match the number 1. A type miss ends the checks of that member, so a reports neither its
    // enum nor its missing q, yet b is still checked.
    const ValidationCase cases[] = {
        {"an array for an object", "[]", R"({"type": "object"})", {"The arguments must be an object, not an array."}},
        {"a whole double is an integer", R"({"count": 2.0})",
         R"({"properties": {"count": {"type": "integer"}}})", {}},
        {"a fraction is not an integer", R"({"count": 2.5})",
         R"({"properties": {"count": {"type": "integer"}}})", {"count must be an integer, not a number."}},
        {"an integer is a number", R"({"n": 3})", R"({"properties": {"n": {"type": "number"}}})", {}},
        {"two type names", R"({"id": "x"})", R"({"properties": {"id": {"type": ["integer", "null"]}}})",
         {"id must be an integer or null, not a string."}},
        {"three type names and a non-string one", R"({"v": true})",
         R"({"properties": {"v": {"type": ["string", 7, "number", "null"]}}})",
         {"v must be a string, a number, or null, not a boolean."}},
        {"an array of no names checks no type", R"({"v": true})", R"({"properties": {"v": {"type": [1, 2]}}})", {}},
        {"an unknown type name fits everything", R"({"v": [1]})", R"({"properties": {"v": {"type": "date"}}})", {}},
        {"null for a string", R"({"s": null})", R"({"properties": {"s": {"type": "string"}}})",
         {"s must be a string, not null."}},
        {"an enum miss", R"({"color": "blue"})", R"({"properties": {"color": {"enum": ["red", "green"]}}})",
         {R"(color must be one of: "red", "green".)"}},
        {"an enum writes members compactly with sorted keys", R"({"v": 1})",
         R"({"properties": {"v": {"enum": [{"b": "a/b", "a": [1, 2.5]}, null]}}})",
         {R"(v must be one of: {"a":[1,2.5],"b":"a/b"}, null.)"}},
        {"an empty enum fits nothing", R"({"v": 1})", R"({"properties": {"v": {"enum": []}}})",
         {"v must be one of: ."}},
        {"enum numbers compare by value", R"({"v": 2.0})", R"({"properties": {"v": {"enum": [1, 2]}}})", {}},
        {"enum kinds never mix", R"({"v": "1"})", R"({"properties": {"v": {"enum": [1, true]}}})",
         {R"(v must be one of: 1, true.)"}},
        {"a const miss", R"({"mode": "fast"})", R"({"properties": {"mode": {"const": "slow"}}})",
         {R"(mode must be "slow".)"}},
        {"a const number by value", R"({"n": 3})", R"({"properties": {"n": {"const": 3.0}}})", {}},
        {"required at the top", "{}", R"({"required": ["city", 4]})", {"city is required."}},
        {"required inside a member", R"({"address": {}})",
         R"({"properties": {"address": {"type": "object", "required": ["city"]}}})", {"address.city is required."}},
        {"extra members with properties", R"({"zeta": 1, "alpha": 2, "id": 3})",
         R"({"additionalProperties": false, "properties": {"name": {}, "id": {}}})",
         {"alpha is not a parameter of this tool (it takes id, name).",
          "zeta is not a parameter of this tool (it takes id, name)."}},
        {"extra members without properties", R"({"zeta": 1})", R"({"additionalProperties": false})",
         {"zeta is not a parameter of this tool."}},
        {"additionalProperties true or a schema allows extras", R"({"zeta": 1})",
         R"({"additionalProperties": {"type": "string"}, "properties": {"a": {}}})", {}},
        {"a top-level array item", R"([1, "two"])", R"({"items": {"type": "integer"}})",
         {"arguments[1] must be an integer, not a string."}},
        {"an array member's item", R"({"tags": ["a", 2]})",
         R"({"properties": {"tags": {"type": "array", "items": {"type": "string"}}}})",
         {"tags[1] must be a string, not an integer."}},
        {"a nested item's member", R"({"rows": [{"x": 1}, {}]})",
         R"({"properties": {"rows": {"items": {"required": ["x"]}}}})", {"rows[1].x is required."}},
        {"a type miss ends that member only", R"({"a": "x", "b": 5})",
         R"({"properties": {"a": {"type": "object", "enum": [1], "required": ["q"]}, "b": {"enum": [6]}}})",
         {"a must be an object, not a string.", "b must be one of: 6."}},
        {"members of the wrong types switch checks off", R"({"a": 1})",
         R"({"required": "a", "properties": [1], "items": 3, "additionalProperties": 0, "type": 5})", {}},
        {"a schema that is not an object", R"({"a": 1})", "true", {}},
        {"problems in walking order", R"({"b": 1, "a": 2})",
         R"({"required": ["z", "y"], "additionalProperties": false, "properties": {"b": {"type": "string"}, "a": {"type": "string"}}})",
         {"z is required.", "y is required.", "a must be a string, not an integer.", "b must be a string, not an integer."}},
    };
    // EXPECT_EQ lets the remaining rows run after a mismatch, and problemsOf starts a new list per
    // row, so problems cannot carry over.
    for (const ValidationCase& item : cases)
        EXPECT_EQ(problemsOf(item.arguments, item.schema), item.problems) << item.what;
}

TEST(ToolArgumentValidation, AGivenPathNamesTheValueAndProblemsAreAppended)
{
    // The entry put in beforehand shows whether the validator appends to the caller's list or
    // clears it.
    QStringList problems {"earlier"};
    validateToolArguments(jsonValueOf("1"), jsonValueOf(R"({"type": "boolean"})"), "options.flag", problems);
    // With a path given, the value goes by that path even at the top, in place of "The arguments".
    EXPECT_EQ(problems, (QStringList{"earlier", "options.flag must be a boolean, not an integer."}));
}
