/*
 * Checks how OpenAPIDocument::read() turns the bytes of a document into tools, exclusions, info
 * and a server address. Bytes that are refused raise a ReadError with a kind, while smaller flaws
 * inside an accepted document just leave out the part concerned. The tests go from refusal through
 * info, paths, names and servers to a complete 3.1 document. The helpers reduce a reading to one
 * comparable value: the error kind, the tool names in order, or the server address.
 */
#include "Integrations/CatalogTool.h"
#include "Integrations/ExcludedTool.h"
#include "Json/JsonText.h"
#include "OpenAPI/OpenAPIDocument.h"
#include "OpenAPITestDocuments.h"

#include <gtest/gtest.h>

using namespace duzudevi;
using OpenAPITestDocuments::documentURL;
using OpenAPITestDocuments::withPaths;

namespace {

using ReadErrorKind = OpenAPIDocument::ReadError::Kind;

// No value means that the document was accepted. Exceptions of other types are not caught and fail
// the test. The empty third argument reserves no tool names.
std::optional<ReadErrorKind> readErrorOf(const QByteArray& bytes)
{
    try {
        OpenAPIDocument::read(bytes, documentURL, {});
    } catch (const OpenAPIDocument::ReadError& error) {
        return error.kind();
    }
    return std::nullopt;
}

// Keeps the order of the reading, so tests can compare both the names and their order.
QStringList toolNames(const OpenAPIDocument& reading)
{
    QStringList names;
    for (const CatalogTool& tool : reading.tools)
        names.append(tool.name);
    return names;
}

// Reads a document without operations whose "servers" is the given value. The second argument is
// the address the document came from, against which a relative server address is resolved.
std::optional<QUrl> serverURLOf(const Json& servers, const QUrl& from = documentURL)
{
    Json document = withPaths(Json::object());
    document["servers"] = servers;
    return OpenAPIDocument::read(JsonText::compact(document), from, {}).serverURL;
}

} // namespace

TEST(OpenAPIDocumentRead, RefusesWhatIsNotAnOpenAPIThreeJSONDocument)
{
    struct Case {
        const char* bytes;
        std::optional<ReadErrorKind> expected;
    };
    // Valid JSON is not enough: an array or a string at the top counts as notJSON too. A "swagger"
    // member decides before "openapi" is looked at, whatever its type. "openapi" has to be a
    // string with a 3 and a further part, so the number 3.0 and the string "3" are refused. The
    // accepted documents show that neither info nor paths is needed.
    const Case cases[] = {
        {R"([{"openapi": "3.0.3"}])", ReadErrorKind::notJSON},
        {R"("openapi 3.0.3")", ReadErrorKind::notJSON},
        {"not json at all", ReadErrorKind::notJSON},
        {"openapi: 3.0.3\ninfo:\n  title: Example\npaths: {}\n", ReadErrorKind::notJSON},
        {"", ReadErrorKind::notJSON},
        {R"({"swagger": "2.0", "paths": {}})", ReadErrorKind::swagger},
        {R"({"swagger": 2, "openapi": "3.0.3"})", ReadErrorKind::swagger},
        {R"({"paths": {}})", ReadErrorKind::notOpenAPI},
        {R"({"openapi": 3.0})", ReadErrorKind::notOpenAPI},
        {R"({"openapi": "2.0"})", ReadErrorKind::notOpenAPI},
        {R"({"openapi": "3"})", ReadErrorKind::notOpenAPI},
        {R"({"openapi": "3.1.0"})", std::nullopt},
        {R"({"openapi": "3.0.3"})", std::nullopt},
    };
    for (const Case& testCase : cases)
        EXPECT_EQ(readErrorOf(QByteArray(testCase.bytes)), testCase.expected) << testCase.bytes;

    // Text that is no UTF-8, and nesting too deep to copy and store safely, are no JSON here either.
    EXPECT_EQ(readErrorOf(QByteArray("{\"openapi\": \"3.0.3\", \"info\": {\"title\": \"\xff\"}}")), ReadErrorKind::notJSON);
    // The brackets balance, so the depth is the one reason left to refuse this document.
    const QByteArray deep = "{\"openapi\": \"3.0.3\", \"x-deep\": " + QByteArray(1000, '[') + QByteArray(1000, ']') + "}";
    EXPECT_EQ(readErrorOf(deep), ReadErrorKind::notJSON);
}

TEST(OpenAPIDocumentRead, ReadErrorsSayWhatIsRead)
{
    // Users see these messages, so they are compared word for word.
    EXPECT_EQ(OpenAPIDocument::ReadError(ReadErrorKind::notJSON).message(),
              "The OpenAPI document is not JSON. Tarnwick reads OpenAPI documents in JSON.");
    EXPECT_EQ(OpenAPIDocument::ReadError(ReadErrorKind::swagger).message(),
              "The document is Swagger 2.0. Tarnwick reads OpenAPI 3 documents.");
    EXPECT_EQ(OpenAPIDocument::ReadError(ReadErrorKind::notOpenAPI).message(),
              "The document is not an OpenAPI document.");
    // Errors compare by value: two separate objects of the same kind are equal.
    EXPECT_EQ(OpenAPIDocument::ReadError(ReadErrorKind::swagger), OpenAPIDocument::ReadError(ReadErrorKind::swagger));
    EXPECT_FALSE(OpenAPIDocument::ReadError(ReadErrorKind::swagger) == OpenAPIDocument::ReadError(ReadErrorKind::notJSON));
}

TEST(OpenAPIDocumentRead, ADocumentWithoutPathsHasNoToolsAndTakesItsInfo)
{
    // Missing paths are no error: the reading just has no tools, and nothing counts as excluded.
    const OpenAPIDocument reading = OpenAPITestDocuments::read(
        {{"openapi", "3.1.0"}, {"info", {{"title", "Billing"}, {"version", "2.1"}, {"description", "  Money.\n"}}}});
    EXPECT_TRUE(reading.tools.empty());
    EXPECT_TRUE(reading.excluded.empty());
    EXPECT_EQ(reading.title, "Billing");
    EXPECT_EQ(reading.version, "2.1");
    // Kept with its outer spaces and line break; reading does not trim.
    EXPECT_EQ(reading.description, "  Money.\n");
    EXPECT_EQ(reading.serverURL, std::nullopt);
}

TEST(OpenAPIDocumentRead, InfoMembersOfOtherTypesAreAbsent)
{
    // A number is not turned into text: version 1.0 becomes absent and not "1.0". The document as
    // a whole is still accepted.
    const OpenAPIDocument reading =
        OpenAPITestDocuments::read({{"openapi", "3.0.0"}, {"info", {{"title", 7}, {"version", 1.0}, {"description", nullptr}}}});
    EXPECT_EQ(reading.title, std::nullopt);
    EXPECT_EQ(reading.version, std::nullopt);
    EXPECT_EQ(reading.description, std::nullopt);
}

TEST(OpenAPIDocumentRead, PathsInPlainOrderAndMethodsInTheirFixedOrder)
{
    const Json operation = Json::object();
    // Under /a, "summary", "x-extension" and a "patch" that is no object must not become tools;
    // the other four members are operations without an operationId.
    const Json paths = {
        {"/b", {{"get", operation}}},
        {"/a", {{"delete", operation}, {"post", operation}, {"put", operation}, {"trace", operation},
                {"summary", "not an operation"}, {"x-extension", operation}, {"patch", "not an object"}}},
        {"/f", {{"get", operation}}},
        // Composed, this is "/\u00e9", which comes after "/f".
        {"/e\u0301", {{"get", operation}}},
    };
    const OpenAPIDocument reading = OpenAPITestDocuments::read(withPaths(paths));
    // The methods come out as put, post, delete, trace, which is neither the order written above
    // nor the alphabet. Compared as stored, "/e" with a combining accent would sort before "/f";
    // composed, U+00E9 sorts after U+0066. The tool name still keeps the uncomposed spelling.
    EXPECT_EQ(toolNames(reading), QStringList({"put_a", "post_a", "delete_a", "trace_a", "get_b", "get_f", "get_e\u0301"}));
}

TEST(OpenAPIDocumentRead, APathItemThatRefersWithinTheDocumentIsReadFromItsTarget)
{
    // One path item points into this document, one into another file, and one is no object. The
    // last two give neither a tool nor an exclusion.
    Json document = withPaths({{"/users", {{"$ref", "#/x-paths/users"}}},
                               {"/elsewhere", {{"$ref", "other.json#/paths/~1users"}}},
                               {"/not-an-object", 5}});
    // The target lies outside "components": a reference may lead to other places in the document.
    document["x-paths"] = {{"users", {{"get", {{"operationId", "listUsers"}}}}}};
    const OpenAPIDocument reading = OpenAPITestDocuments::read(document);
    ASSERT_EQ(toolNames(reading), QStringList({"listUsers"}));
    ASSERT_TRUE(reading.tools.front().http);
    // The path is the key under "paths", not the place where the path item was found.
    EXPECT_EQ(reading.tools.front().http->path, "/users");
    EXPECT_TRUE(reading.excluded.empty());
}

TEST(OpenAPIDocumentRead, ReservedNamesAreTheCallersAndNamesStayUniqueWithinTheDocument)
{
    // Both operations claim the same name, which the caller has reserved as well.
    const Json operation = {{"operationId", "request"}};
    const Json document = withPaths({{"/a", {{"get", operation}, {"put", operation}}}});
    const OpenAPIDocument reading = OpenAPIDocument::read(JsonText::compact(document), documentURL, {"request", "request_2"});
    // "request" and "request_2" are reserved, so counting goes on to request_3. That name is then
    // taken within the document, and the other operation gets request_4.
    EXPECT_EQ(toolNames(reading), QStringList({"request_3", "request_4"}));
}

TEST(OpenAPIDocumentRead, ServerAddressIsTheFirstServersHttpsAddress)
{
    struct Case {
        const char* label;
        Json servers;
        std::optional<QUrl> expected;
    };
    // The first server alone counts, its variables are replaced by their string defaults, and the
    // result must be an https address: "{region}" with the default "eu" gives eu.example.com,
    // while a placeholder left standing gives nothing. Mind the braces: one pair inside an outer
    // brace is an object, and one more level makes it an array holding that object, which is what
    // tells the last case from the first.
    const Case cases[] = {
        {"absolute", {{{"url", "https://api.example.com/v2"}}}, QUrl("https://api.example.com/v2")},
        {"a variable in the host", {{{"url", "https://{region}.example.com"}, {"variables", {{"region", {{"default", "eu"}}}}}}},
         QUrl("https://eu.example.com")},
        {"every occurrence replaced",
         {{{"url", "https://{v}.example.com/{v}"}, {"variables", {{"v", {{"default", "x"}}}}}}},
         QUrl("https://x.example.com/x")},
        {"a default that is no string stays a placeholder",
         {{{"url", "https://api.example.com/{version}"}, {"variables", {{"version", {{"default", 2}}}}}}},
         std::nullopt},
        {"plain http", {{{"url", "http://api.example.com"}}}, std::nullopt},
        {"upper-case scheme", {{{"url", "HTTPS://api.example.com"}}}, QUrl("https://api.example.com")},
        {"a path alone is on the document's host", {{{"url", "/api"}}}, QUrl("https://api.example.com/api")},
        {"relative to the document's folder", {{{"url", "beta"}}}, QUrl("https://api.example.com/v1/beta")},
        {"later servers are never used", {{{"url", "ftp://files.example.com"}}, {{"url", "https://api.example.com"}}},
         std::nullopt},
        {"an empty url", {{{"url", ""}}}, std::nullopt},
        {"no url", {{{"description", "production"}}}, std::nullopt},
        {"a server that is no object", {"https://api.example.com"}, std::nullopt},
        {"no servers", Json::array(), std::nullopt},
        {"servers that are no array", {{"url", "https://api.example.com"}}, std::nullopt},
    };
    for (const Case& testCase : cases)
        EXPECT_EQ(serverURLOf(testCase.servers), testCase.expected) << testCase.label;
}

TEST(OpenAPIDocumentRead, ARelativeServerAddressNeedsAnHttpsDocumentAddress)
{
    // "/api" resolves to an http address here, which is refused just like a plain http server
    // written out in full.
    EXPECT_EQ(serverURLOf({{{"url", "/api"}}}, QUrl("http://api.example.com/openapi.json")), std::nullopt);
    // An empty document address offers no host to resolve against.
    EXPECT_EQ(serverURLOf({{{"url", "/api"}}}, QUrl()), std::nullopt);
}

TEST(OpenAPIDocumentRead, AnOpenAPIThreeOneDocumentIsReadWithItsSchemasAsWritten)
{
    // Brings together what 3.1 adds: a path item kept under components, type lists with "null",
    // and webhooks. The webhook's post operation has an operationId too, but it is no request to
    // the API and must not become a tool.
    const Json document = {
        {"openapi", "3.1.0"},
        {"jsonSchemaDialect", "https://spec.openapis.org/oas/3.1/dialect/base"},
        {"info", {{"title", "Notes"}, {"version", "1"}}},
        {"webhooks", {{"noteCreated", {{"post", {{"operationId", "noteCreated"}}}}}}},
        {"paths", {{"/notes/{id}", {{"$ref", "#/components/pathItems/Note"}}}}},
        {"components", {
            {"pathItems", {{"Note", {{"patch", {
                {"operationId", "updateNote"},
                {"parameters", {{{"name", "id"}, {"in", "path"}, {"schema", {{"type", {"string", "null"}}}}}}},
                {"requestBody", {{"content", {{"application/merge-patch+json", {{"schema", {{"$ref", "#/components/schemas/Note"}, {"description", "Fields to change."}}}}}}}}},
            }}}}}},
            {"schemas", {{"Note", {{"type", "object"}, {"properties", {{"text", {{"type", {"string", "null"}}, {"examples", {"hi"}}}}}}}}}},
        }},
    };
    const OpenAPIDocument reading = OpenAPITestDocuments::read(document);
    // An ASSERT, because front() on an empty list is undefined behaviour.
    ASSERT_EQ(toolNames(reading), QStringList({"updateNote"}));
    const CatalogTool& tool = reading.tools.front();
    // The body's reference is replaced by its target, so the description beside "$ref" is gone,
    // while type lists and examples stay as written. "id" is required although the document does
    // not say so, because a path cannot be filled in without it; the body is optional, because its
    // requestBody does not ask for it.
    const Json expected = {
        {"type", "object"},
        {"properties", {
            {"id", {{"type", {"string", "null"}}}},
            {"body", {{"type", "object"}, {"properties", {{"text", {{"type", {"string", "null"}}, {"examples", {"hi"}}}}}}}},
        }},
        {"required", {"id"}},
    };
    EXPECT_EQ(tool.inputSchema.toJson(), expected);
    EXPECT_EQ(tool.http->path, "/notes/{id}");
    // The document's own media type is kept and not replaced by application/json.
    EXPECT_EQ(tool.http->bodyContentType, "application/merge-patch+json");
}
