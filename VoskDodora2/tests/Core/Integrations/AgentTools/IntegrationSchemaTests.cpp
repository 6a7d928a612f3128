/*
 * Two tables of JSON texts drive these tests: each row holds a schema as a server might send it
 * and the schema expected back. The first table goes through normalizeSchema, which works on a
 * whole schema and the schemas nested in it. The second goes through modelInputSchema, which
 * builds on the same reductions but returns text, and whose top level comes out as an object with
 * properties in each row. The rows share no state, so one can be added or moved freely.
 */
#include "Core/Integrations/AgentTools/IntegrationSchema.h"

#include "Json/JsonText.h"

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::integration_schema_tests {
namespace {

using duzudevi::JSONValue;
using duzudevi::Json;

// Both the source and the expected side pass through this helper in the first test, so the two are
// compared as parsed values and not as text.
JSONValue schema(const char* text)
{
    return JSONValue::fromAny(Json::parse(text));
}

// The members point at string literals, which live as long as the program; a row built from a
// temporary string would dangle.
struct SchemaCase {
    const char* label;
    const char* source;
    const char* normalized;
};

TEST(IntegrationSchema, NormalisationKeepsTheSubsetAndInfersTypes)
{
    // A missing type is inferred from the keywords present: {"minimum":0} becomes a number and the
    // bound itself is dropped. minItems infers nothing, so it goes when no type is given and stays
    // under an array. Absent items and empty items differ: an array without items gets string
    // items, while "items":[] becomes the open schema {}. One listed item stands by itself, and
    // two are joined under anyOf. Values of the wrong kind are dropped, as with a description of 5
    // or the 1 in ["a",1].
    const std::vector<SchemaCase> cases{
        {"object gains properties", R"({"type":"object"})", R"({"type":"object","properties":{}})"},
        {"array gains string items", R"({"type":"array"})", R"({"type":"array","items":{"type":"string"}})"},
        {"type names once, valid only", R"({"type":["string","null","string","Object",3]})", R"({"type":["string","null"]})"},
        {"bounds only serve the type", R"({"type":"integer","minimum":1,"maximum":9,"format":"int32"})", R"({"type":"integer"})"},
        {"minimum alone means number", R"({"minimum":0})", R"({"type":"number"})"},
        {"every bound means number", R"({"multipleOf":2,"definitions":{"a":{"exclusiveMinimum":0},"b":{"exclusiveMaximum":1}}})",
         R"({"type":"number","definitions":{"a":{"type":"number"},"b":{"type":"number"}}})"},
        {"const becomes enum", R"({"const":{"a":1}})", R"({"enum":[{"a":1}],"type":"string"})"},
        {"enum of numbers is still string", R"({"enum":[1,2]})", R"({"enum":[1,2],"type":"string"})"},
        {"an enum wins over const", R"({"enum":["a"],"const":"b"})", R"({"enum":["a"],"type":"string"})"},
        {"an empty enum falls to const", R"({"enum":[],"const":"b"})", R"({"enum":["b"],"type":"string"})"},
        {"format alone means string", R"({"format":"date-time"})", R"({"type":"string"})"},
        {"oneOf stays untyped", R"({"oneOf":[{"type":"string"},{"type":"object"}]})",
         R"({"oneOf":[{"type":"string"},{"type":"object","properties":{}}]})"},
        {"local ref stays untyped", R"({"$ref":"#/$defs/x","description":"d"})", R"({"$ref":"#/$defs/x","description":"d"})"},
        {"remote ref dropped", R"({"$ref":"https://example.com/s.json","description":"d"})", R"({"description":"d"})"},
        {"two items become anyOf", R"({"items":[{"type":"string"},{"type":"integer"}]})",
         R"({"type":"array","items":{"anyOf":[{"type":"string"},{"type":"integer"}]}})"},
        {"empty items array", R"({"items":[]})", R"({"type":"array","items":{}})"},
        {"one prefix item", R"({"prefixItems":[{"type":"boolean"}]})", R"({"type":"array","items":{"type":"boolean"}})"},
        {"items win over prefixItems", R"({"items":{"type":"null"},"prefixItems":[{"type":"boolean"}]})",
         R"({"type":"array","items":{"type":"null"}})"},
        {"nothing gives a type", R"({"minItems":2,"description":"d","$defs":{"x":true},"title":"T"})",
         R"({"description":"d","$defs":{"x":{}}})"},
        {"minItems kept when typed", R"({"type":"array","minItems":2,"maxItems":3})",
         R"({"type":"array","minItems":2,"items":{"type":"string"}})"},
        {"negative minItems dropped", R"({"type":"array","minItems":-1})", R"({"type":"array","items":{"type":"string"}})"},
        {"required keeps strings", R"({"required":["a",1],"properties":{"a":true}})",
         R"({"type":"object","required":["a"],"properties":{"a":{}}})"},
        {"required of no strings goes", R"({"type":"object","required":[1]})", R"({"type":"object","properties":{}})"},
        {"additionalProperties", R"({"additionalProperties":{"type":"string"}})",
         R"({"type":"object","properties":{},"additionalProperties":{"type":"string"}})"},
        {"additionalProperties of a number goes", R"({"type":"object","additionalProperties":1})",
         R"({"type":"object","properties":{}})"},
        {"non-string description goes", R"({"type":"string","description":5})", R"({"type":"string"})"},
        {"not an object", R"("string")", R"({})"},
        {"a boolean schema", R"(true)", R"({})"},
    };
    for (const SchemaCase& each : cases) {
        SCOPED_TRACE(each.label);
        // The streamed call runs only on a mismatch and prints what the normaliser really gave,
        // since the label alone does not show that.
        EXPECT_EQ(IntegrationTools::normalizeSchema(schema(each.source)), schema(each.normalized))
            << IntegrationTools::normalizeSchema(schema(each.source)).jsonString().toStdString();
    }
}

TEST(IntegrationSchema, TheModelsSchemaIsAlwaysAnObjectWithTheAlternativesProperties)
{
    // Properties of anyOf, oneOf and allOf are lifted into the top object, and the first
    // definition of a name wins. In the second row the top's string "a" beats the integer one, the
    // boolean "b" of anyOf beats the null one of oneOf, and "c" is new. The alternative's required
    // ["b"] is not taken over, so "b" stays optional, and the alternative "x" is skipped because
    // it is no object. Lifted properties are normalised too: {"const":1} arrives as an enum of
    // type string.
    const std::vector<SchemaCase> cases{
        {"an array at the top", R"({"type":"array","items":{"type":"string"},"minItems":1})",
         R"({"type":"object","properties":{}})"},
        {"alternatives join, the top keeps its own",
         R"({"type":"object","properties":{"a":{"type":"string"}},"required":["a"],
             "anyOf":[{"properties":{"a":{"type":"integer"},"b":{"type":"boolean"}},"required":["b"]},"x"],
             "oneOf":[{"properties":{"b":{"type":"null"},"c":{}}}]})",
         R"({"type":"object","required":["a"],
             "properties":{"a":{"type":"string"},"b":{"type":"boolean"},"c":{}}})"},
        {"enum and ref go", R"({"$ref":"#/x","enum":[1],"description":"d","$defs":{"x":{"type":"string"}}})",
         R"({"type":"object","properties":{},"description":"d","$defs":{"x":{"type":"string"}}})"},
        {"not a schema", R"(null)", R"({"type":"object","properties":{}})"},
        {"a top without a type keeps what an untyped schema keeps",
         R"({"minItems":2,"description":"d","$defs":{"x":true},"title":"T"})",
         R"({"type":"object","properties":{},"description":"d","$defs":{"x":{}}})"},
        {"object keywords stay under any type",
         R"({"type":["array","object"],"items":{"type":"string"},"required":["a",2],"additionalProperties":false,
             "allOf":[{"properties":{"a":{"const":1}}},{"properties":{"a":{"type":"null"}}}]})",
         R"({"type":"object","required":["a"],"additionalProperties":false,
             "properties":{"a":{"enum":[1],"type":"string"}}})"},
        {"names and texts are escaped",
         R"({"properties":{"na\u00efve \"q\"":{"type":"string","description":"line\nbreak \u2603 \ud83d\ude00"}},
             "additionalProperties":{"type":"number","minimum":1.5}})",
         R"({"type":"object","additionalProperties":{"type":"number"},
             "properties":{"na\u00efve \"q\"":{"type":"string","description":"line\nbreak \u2603 \ud83d\ude00"}}})"},
    };
    for (const SchemaCase& each : cases) {
        SCOPED_TRACE(each.label);
        // The result is text, so it is parsed before the comparison. Spacing and the way a
        // character is escaped therefore don't matter, but broken escaping of quotes, line breaks
        // or surrogate pairs would show.
        EXPECT_EQ(duzudevi::JsonText::parse(IntegrationTools::modelInputSchema(schema(each.source))),
                  Json::parse(each.normalized));
    }
}

} // namespace
} // namespace vosk::integration_schema_tests
