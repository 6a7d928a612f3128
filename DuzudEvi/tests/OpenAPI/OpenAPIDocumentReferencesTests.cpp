/*
 * Checks the three steps by which OpenAPIDocument handles "$ref": lookUp() finds the target of a
 * local pointer, resolve() follows a chain of references to its end, and inlined() replaces the
 * references throughout a schema. Most cases are about stopping: missing targets, other files,
 * cycles, and schemas that would grow too large or too deep. nodeCount() and depthOf() measure
 * inlined results against those last two limits.
 */
#include "Json/JsonText.h"
#include "OpenAPI/OpenAPIDocument.h"

#include <gtest/gtest.h>

using namespace duzudevi;

namespace {

// The member names hold the characters a JSON pointer must escape, "/" and "~", and the empty
// name, which is legal in JSON.
const Json pointerDocument = {
    {"a/b", "slash"},
    {"a~1", "tilde one"},
    {"", {{"", "empty names"}}},
    {"list", {1, 2}},
    {"text", "plain"},
    {"components", {{"schemas", {{"Id", {{"type", "integer"}}}}}}},
};

// Members of the inlined value, counted the way a stored catalog holds them.
qsizetype nodeCount(const Json& value)
{
    // The value itself counts as one, so {"type": "integer"} has two nodes.
    qsizetype count = 1;
    if (value.is_structured()) {
        for (const Json& member : value)
            count += nodeCount(member);
    }
    return count;
}

// A plain value or an empty object has depth 1, and {"items": {}} has depth 2.
int depthOf(const Json& value)
{
    int deepest = 0;
    if (value.is_structured()) {
        for (const Json& member : value)
            deepest = std::max(deepest, depthOf(member));
    }
    return deepest + 1;
}

} // namespace

TEST(OpenAPIDocumentReferences, LookUpFollowsLocalJSONPointersOnly)
{
    struct Case {
        const char* reference;
        std::optional<Json> expected;
    };
    // "~1" stands for "/" and "~0" for "~", and "~1" must be decoded first: "a~01" then gives
    // "a~1", whereas the other order would go on to make "a/" of it. "#/" is one empty name and
    // "#//" two, one inside the other. Lookup does not step into arrays or strings, and "#" alone
    // finds nothing, although a JSON pointer would take it for the whole document.
    const Case cases[] = {
        {"#/components/schemas/Id", Json{{"type", "integer"}}},
        {"#/a~1b", Json("slash")},
        {"#/a~01", Json("tilde one")},
        {"#//", Json("empty names")},
        {"#/", Json{{"", "empty names"}}},
        {"#/list/0", std::nullopt},
        {"#/text/length", std::nullopt},
        {"#/components/schemas/Missing", std::nullopt},
        {"#", std::nullopt},
        {"#components/schemas/Id", std::nullopt},
        {"other.json#/components/schemas/Id", std::nullopt},
        {"https://example.com/openapi.json#/components", std::nullopt},
    };
    for (const Case& testCase : cases) {
        const Json* found = OpenAPIDocument::lookUp(QString::fromUtf8(testCase.reference), pointerDocument);
        // The target is copied into an optional, so that a null pointer and a wrong value are
        // checked by the same comparison.
        EXPECT_EQ(found ? std::optional<Json>(*found) : std::nullopt, testCase.expected) << testCase.reference;
    }
}

TEST(OpenAPIDocumentReferences, ResolveFollowsAChainAndStopsWhereItCannotGoOn)
{
    // Holds a chain of three, a loop of two and a reference to nothing. "kept" marks the object at
    // which following has to stop.
    const Json document = {
        {"first", {{"$ref", "#/second"}, {"description", "dropped once followed"}}},
        {"second", {{"$ref", "#/third"}}},
        {"third", {{"name", "limit"}}},
        {"loopA", {{"$ref", "#/loopB"}}},
        {"loopB", {{"$ref", "#/loopA"}, {"kept", true}}},
        {"dangling", {{"$ref", "#/nowhere"}, {"kept", true}}},
    };
    struct Case {
        Json value;
        Json expected;
    };
    // The loop goes from loopA to loopB, whose reference leads back to loopA; that one has been
    // followed already, so loopB's object is the answer, "$ref" included. A dangling reference
    // likewise returns the object that holds it. Values without a string "$ref" come back
    // unchanged.
    const Case cases[] = {
        {{{"$ref", "#/first"}}, {{"name", "limit"}}},
        {{{"$ref", "#/loopA"}}, {{"$ref", "#/loopA"}, {"kept", true}}},
        {document.at("dangling"), document.at("dangling")},
        {{{"$ref", 5}, {"name", "id"}}, {{"$ref", 5}, {"name", "id"}}},
        {Json::array({1}), Json::array({1})},
        {"text", "text"},
    };
    for (const Case& testCase : cases)
        EXPECT_EQ(OpenAPIDocument::resolve(testCase.value, document), testCase.expected) << testCase.value.dump();
}

TEST(OpenAPIDocumentReferences, InliningReplacesReferencesAndCutsCycles)
{
    // Node refers to itself twice, once with a description beside the reference and once without.
    const Json document = {{"components", {{"schemas", {
        {"Node", {{"type", "object"}, {"properties", {
            {"next", {{"$ref", "#/components/schemas/Node"}, {"description", "The next node."}}},
            {"peer", {{"$ref", "#/components/schemas/Node"}}},
        }}}},
        {"Id", {{"type", "integer"}}},
    }}}}};
    // The outer reference is followed, so its description "beside" gives way to the target.
    // Inside, Node is already being expanded: "next" is cut down to its description, and "peer",
    // which has none, to an empty object.
    const Json node = OpenAPIDocument::inlined({{"$ref", "#/components/schemas/Node"}, {"description", "beside"}}, {}, document);
    const Json expected = {{"type", "object"}, {"properties", {{"next", {{"description", "The next node."}}}, {"peer", Json::object()}}}};
    EXPECT_EQ(node, expected);

    struct Case {
        const char* label;
        Json schema;
        Json expected;
    };
    // References count as followed on the way down and not across siblings, so both members of
    // "allOf" are expanded. A local reference that finds nothing loses its other members, such as
    // "type", but one into another file is left whole.
    const Case cases[] = {
        {"siblings each get a full copy",
         {{"allOf", {{{"$ref", "#/components/schemas/Id"}}, {{"$ref", "#/components/schemas/Id"}}}}},
         {{"allOf", {{{"type", "integer"}}, {{"type", "integer"}}}}}},
        {"a reference that finds nothing keeps only the description",
         {{"$ref", "#/components/schemas/Missing"}, {"description", "Gone."}, {"type", "string"}},
         {{"description", "Gone."}}},
        {"\"#\" alone finds nothing", {{"$ref", "#"}}, Json::object()},
        {"another file's reference stays in place", {{"$ref", "other.json#/Id"}, {"type", "string"}},
         {{"$ref", "other.json#/Id"}, {"type", "string"}}},
        {"a $ref that is no string is a member like any other", {{"$ref", 1}}, {{"$ref", 1}}},
        {"plain values stay", "text", "text"},
    };
    for (const Case& testCase : cases)
        EXPECT_EQ(OpenAPIDocument::inlined(testCase.schema, {}, document), testCase.expected) << testCase.label;
}

TEST(OpenAPIDocumentReferences, AReferenceAlreadyFollowedOnTheWayDownIsCut)
{
    // Id exists and has no cycle; it is cut purely because the caller passes its reference as
    // already followed.
    const Json document = {{"Id", {{"type", "integer"}}}};
    EXPECT_EQ(OpenAPIDocument::inlined({{"$ref", "#/Id"}, {"description", "Its id."}}, {"#/Id"}, document),
              Json({{"description", "Its id."}}));
}

TEST(OpenAPIDocumentReferences, ADoublingChainEndsWithinTheNodeBudget)
{
    // Each schema refers to the next one twice: in full, step 40 would hold 2^40 copies.
    Json schemas = Json::object();
    const int steps = 40;
    for (int step = 0; step < steps; ++step) {
        const std::string next = "#/components/schemas/S" + std::to_string(step + 1);
        schemas["S" + std::to_string(step)] = {{"type", "object"}, {"properties", {{"left", {{"$ref", next}}}, {"right", {{"$ref", next}}}}}};
    }
    // The last schema ends the chain, so the growth comes from doubling and not from a cycle.
    schemas["S" + std::to_string(steps)] = {{"type", "string"}};
    const Json document = {{"components", {{"schemas", schemas}}}};

    const Json inlined = OpenAPIDocument::inlined({{"$ref", "#/components/schemas/S0"}}, {}, document);
    // The budget counts the nodes visited; a cut reference adds its one empty object.
    EXPECT_LE(nodeCount(inlined), 2 * OpenAPIDocument::inliningNodeBudget);
    // The lower bound catches an inlining that gives up long before the budget is spent.
    EXPECT_GE(nodeCount(inlined), OpenAPIDocument::inliningNodeBudget / 2);
    // The budget must not cost the top of the schema: the first level is still expanded.
    EXPECT_EQ(inlined.at("properties").at("left").at("type"), "object");
}

TEST(OpenAPIDocumentReferences, ALongChainOfDistinctReferencesStaysReadableWhenStored)
{
    // Every step is a new reference, so no cycle cuts it; nested this deep the
    // stored catalog could not be read back.
    Json schemas = Json::object();
    // Followed to its end, the chain would nest about 2000 levels deep.
    const int steps = 2000;
    for (int step = 0; step < steps; ++step)
        schemas["S" + std::to_string(step)] = {{"items", {{"$ref", "#/components/schemas/S" + std::to_string(step + 1)}}}};
    const Json document = {{"components", {{"schemas", schemas}}}};

    const Json inlined = OpenAPIDocument::inlined({{"$ref", "#/components/schemas/S0"}}, {}, document);
    // Half the parser's limit leaves room for the levels that a catalog wraps around a schema.
    EXPECT_LT(depthOf(inlined), JsonText::defaultMaxDepth / 2);
    // Cutting too early would be wrong as well, since a schema may nest this deep without a cycle.
    EXPECT_GT(depthOf(inlined), 32);
    // Shows that the result can be read back: it is written as text, parsed under the default
    // depth limit and compared.
    EXPECT_EQ(JsonText::parse(JsonText::compact(inlined)), inlined);
}
