/*
 * Checks how `x-mcp-header` marks in a tool's input schema are read, and how call arguments then
 * turn into header fields. Reading a schema yields either a list of marks or an exclusion with a
 * reason, and two small helpers unwrap one outcome each. The marks hold a path, a header name and
 * a type; the path is followed through the arguments to find the value, which is encoded when it
 * can't travel as plain header text.
 */
#include "MCPTesting.h"

#include "MCP/MCPParameterHeaders.h"

#include <gtest/gtest.h>

using namespace duzudevi;
using namespace duzudevi::MCPParameterHeaders;
using mcptesting::json;

namespace {

QString exclusionReason(const char* schema)
{
    // The result needs a name because `get_if` returns a pointer into it. The fallback text makes
    // a schema that was accepted by mistake show up as a readable mismatch.
    const auto read = annotations(json(schema));
    const auto* exclusion = std::get_if<ToolExclusion>(&read);
    return exclusion ? exclusion->reason : QStringLiteral("(not excluded)");
}

// Returns the marks by copy, since the variant they live in ends with the function. An excluded
// schema gives an empty list too, so tests about exclusion use the other helper.
Annotations annotationsOf(const char* schema)
{
    const auto read = annotations(json(schema));
    const auto* found = std::get_if<Annotations>(&read);
    return found ? *found : Annotations{};
}

} // namespace

TEST(MCPParameterHeaders, UnusableMarksExcludeTheToolWithTheirReason)
{
    struct Case {
        const char* schema;
        const char* reason;
    };
    // A union of string and integer is refused, as is a missing type. Names are compared without
    // regard to case: "Region" on a is met first, so the clash is reported with b's spelling,
    // REGION. The last two rows each hold two bad marks, and only the first one met supplies the
    // reason.
    const Case cases[] = {
        {R"({"type": "object", "x-mcp-header": "Region"})",
         "x-mcp-header is on its input schema itself, not on a parameter"},
        {R"({"properties": {"ids": {"type": "array", "items": {"type": "string", "x-mcp-header": "Id"}}}})",
         "it marks a parameter with x-mcp-header that is not reached through properties alone"},
        {R"({"properties": {"target": {"anyOf": [{"type": "string", "x-mcp-header": "Target"}]}}})",
         "it marks a parameter with x-mcp-header that is not reached through properties alone"},
        {R"({"properties": {"kind": {"type": ["string", "integer"], "x-mcp-header": "Kind"}}})",
         "x-mcp-header Kind is on a parameter that is not a string, integer or boolean"},
        {R"({"properties": {"kind": {"x-mcp-header": "Kind"}}})",
         "x-mcp-header Kind is on a parameter that is not a string, integer or boolean"},
        {R"({"properties": {"kind": {"type": "number", "x-mcp-header": "Kind"}}})",
         "x-mcp-header Kind is on a parameter that is not a string, integer or boolean"},
        {R"({"properties": {"kind": {"type": "string", "x-mcp-header": "My Kind"}}})",
         "the x-mcp-header value My Kind is not a valid header name"},
        {R"({"properties": {"kind": {"type": "string", "x-mcp-header": "Kïnd"}}})",
         "the x-mcp-header value Kïnd is not a valid header name"},
        {R"({"properties": {"kind": {"type": "string", "x-mcp-header": 5}}})",
         "an x-mcp-header value is empty or not a string"},
        {R"({"properties": {"kind": {"type": "string", "x-mcp-header": ""}}})",
         "an x-mcp-header value is empty or not a string"},
        {R"({"properties": {"a": {"type": "string", "x-mcp-header": "Region"},
                            "b": {"type": "string", "x-mcp-header": "REGION"}}})",
         "two of its parameters use the x-mcp-header name REGION"},
        // Members are met in ascending name order, a node's own mark before its members.
        {R"({"properties": {"b": {"type": "string", "x-mcp-header": "bad name"},
                            "a": {"type": "number", "x-mcp-header": "A"}}})",
         "x-mcp-header A is on a parameter that is not a string, integer or boolean"},
        {R"({"properties": {"outer": {"type": "number", "x-mcp-header": "Outer",
                            "properties": {"inner": {"type": "string", "x-mcp-header": "bad name"}}}}})",
         "x-mcp-header Outer is on a parameter that is not a string, integer or boolean"},
    };
    // The reasons are decoded as UTF-8 because one of them contains a non-ASCII letter.
    for (const Case& c : cases)
        EXPECT_EQ(exclusionReason(c.schema), QString::fromUtf8(c.reason)) << c.schema;
}

TEST(MCPParameterHeaders, MarksAreReadWithTheirPathsNamesAndTypes)
{
    // A type list of string and null counts as plain string. What sits under `default` and
    // `examples` is data rather than schema, so mark-like members there are ignored, even the one
    // with the value 3.
    const Annotations found = annotationsOf(R"({"type": "object", "properties": {
        "region": {"type": ["string", "null"], "x-mcp-header": "Region"},
        "flag": {"type": "boolean", "x-mcp-header": "Flag"},
        "filter": {"type": "object", "properties": {"owner": {"type": "integer", "x-mcp-header": "Owner-Id"}}},
        "plain": {"type": "string", "default": {"x-mcp-header": "NotAMark"}, "examples": [{"x-mcp-header": 3}]}}})");
    // The order is part of the comparison: filter, flag, region, sorted by name and not as written
    // in the schema. The nested owner carries its whole path.
    const Annotations expected{
        {{QStringLiteral("filter"), QStringLiteral("owner")}, QStringLiteral("Owner-Id"), QStringLiteral("integer")},
        {{QStringLiteral("flag")}, QStringLiteral("Flag"), QStringLiteral("boolean")},
        {{QStringLiteral("region")}, QStringLiteral("Region"), QStringLiteral("string")},
    };
    EXPECT_EQ(found, expected);
    EXPECT_TRUE(annotationsOf(R"({"type": "object"})").empty());
}

TEST(MCPParameterHeaders, TokenCharactersAreTheHttpTokenSet)
{
    EXPECT_TRUE(isHeaderToken(QStringLiteral("Az09!#$%&'*+-.^_`|~")));
    // Each text breaks the rule in its own way: empty, a space, a separator, a tab or a non-ASCII
    // letter. One such character is enough to refuse the whole name.
    for (const char* text : {"", "a b", "a:b", "a\"b", "a(b", "a/b", "a\tb", "é"})
        EXPECT_FALSE(isHeaderToken(QString::fromUtf8(text))) << text;
}

TEST(MCPParameterHeaders, ArgumentsBecomeHeaderFieldsByTheirJsonKind)
{
    const Annotations marks{
        {{QStringLiteral("count")}, QStringLiteral("Count"), QStringLiteral("integer")},
        {{QStringLiteral("filter"), QStringLiteral("owner")}, QStringLiteral("Owner"), QStringLiteral("string")},
        {{QStringLiteral("flag")}, QStringLiteral("Flag"), QStringLiteral("boolean")},
    };
    struct Case {
        const char* arguments;
        MCPHeaderFields fields;
    };
    // A mark whose argument is missing, null, an array or an object simply produces no field, and
    // the other marks are still handled. Whole numbers are written without a fraction, so 3.0
    // becomes 3, while 3.5 is left out. The lowest 64-bit integer is kept exactly, but 1e300 lies
    // far outside that range and is dropped. Where filter is a string, the path to owner can't be
    // followed, so nothing is sent.
    const Case cases[] = {
        {R"({"count": 3, "filter": {"owner": "ana"}, "flag": true})",
         {{QStringLiteral("Mcp-Param-Count"), QStringLiteral("3")},
          {QStringLiteral("Mcp-Param-Owner"), QStringLiteral("ana")},
          {QStringLiteral("Mcp-Param-Flag"), QStringLiteral("true")}}},
        // The JSON kind decides, not the schema's type.
        {R"({"count": 3.0, "flag": "yes"})",
         {{QStringLiteral("Mcp-Param-Count"), QStringLiteral("3")}, {QStringLiteral("Mcp-Param-Flag"), QStringLiteral("yes")}}},
        {R"({"count": 3.5, "flag": null})", {}},
        {R"({"count": [1], "flag": {"a": 1}})", {}},
        {R"({"count": 1e300, "flag": false})", {{QStringLiteral("Mcp-Param-Flag"), QStringLiteral("false")}}},
        {R"({"count": -9223372036854775808})", {{QStringLiteral("Mcp-Param-Count"), QStringLiteral("-9223372036854775808")}}},
        {R"({"filter": "ana"})", {}},
        {R"({"filter": {}})", {}},
        {R"([1, 2])", {}},
        {R"({"filter": {"owner": " ana"}})", {{QStringLiteral("Mcp-Param-Owner"), QStringLiteral("=?base64?IGFuYQ==?=")}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(headers(marks, json(c.arguments)), c.fields) << c.arguments;
}

TEST(MCPParameterHeaders, AValueIsSentUnchangedOnlyWhenItIsSafeInAHeader)
{
    struct Case {
        const char* text;
        const char* sent;
    };
    // Tabs and spaces may stand inside a value but not at either end. Text that already has both
    // the opening and closing marks of the encoded form is encoded again, so a receiver can't
    // mistake it for an encoded value; the opening alone passes unchanged. The empty value is
    // written as two adjacent literals because question mark, question mark, equals sign in a row
    // would be a trigraph before C++17.
    const Case cases[] = {
        {"abc123", "abc123"},
        {"a\tb c!~", "a\tb c!~"},
        {"", "=?base64?" "?="},
        {" lead", "=?base64?IGxlYWQ=?="},
        {"trail\t", "=?base64?dHJhaWwJ?="},
        {"two\nlines", "=?base64?dHdvCmxpbmVz?="},
        {"café", "=?base64?Y2Fmw6k=?="},
        {"=?base64?abc?=", "=?base64?PT9iYXNlNjQ/YWJjPz0=?="},
        {"=?base64?abc", "=?base64?abc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(encodedValue(QString::fromUtf8(c.text)), QString::fromUtf8(c.sent)) << c.text;
}
