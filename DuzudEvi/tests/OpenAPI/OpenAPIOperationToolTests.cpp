/*
 * Feeds small hand-built OpenAPI documents to OpenAPIDocument and checks the tool an operation
 * turns into (name, input schema, HTTP mapping, description, annotations) or the reason it was
 * left out. Single-operation tests go through soleTool, which builds a document, reads it and
 * unwraps the outcome with toolOf; exclusionOf unwraps the opposite outcome for operations that
 * must be refused. Tests in which several operations or path-level parameters interact build a
 * whole document with withPaths and read it themselves. The tests share no state, so their order
 * does not matter.
 */
#include "Integrations/CatalogTool.h"
#include "Integrations/ExcludedTool.h"
#include "OpenAPI/OpenAPIDocument.h"
#include "OpenAPITestDocuments.h"

#include <gtest/gtest.h>

using namespace duzudevi;
using OpenAPITestDocuments::soleOperation;
using OpenAPITestDocuments::withPaths;

namespace {

// ADD_FAILURE records the reason but does not stop the test, so a default tool is returned to give
// the caller a value to go on with.
CatalogTool toolOf(const OpenAPIDocument::OperationOutcome& outcome)
{
    if (const auto* excluded = std::get_if<ExcludedTool>(&outcome))
        ADD_FAILURE() << "left out: " << excluded->reason.toStdString();
    const auto* tool = std::get_if<CatalogTool>(&outcome);
    return tool ? *tool : CatalogTool{};
}

// With null components the document gets no components section at all. The default path also shows
// up in the expected descriptions, which start with "GET /items/{id}".
CatalogTool soleTool(const QString& method, const Json& operation, const Json& components = nullptr,
                     const QString& path = QStringLiteral("/items/{id}"))
{
    return toolOf(soleOperation(method, path, operation, components));
}

// A tool gives nullopt, so comparing the result with an expected ExcludedTool fails as a plain
// mismatch instead of throwing.
std::optional<ExcludedTool> exclusionOf(const OpenAPIDocument::OperationOutcome& outcome)
{
    if (const auto* excluded = std::get_if<ExcludedTool>(&outcome))
        return *excluded;
    return std::nullopt;
}

Json schemaOf(const CatalogTool& tool)
{
    return tool.inputSchema.toJson();
}

QStringList argumentsOf(const CatalogTool& tool)
{
    QStringList arguments;
    // A tool without http gives an empty list. value_or returns a temporary, and binding the range
    // to its member keeps that temporary alive for the whole loop.
    for (const HTTPOperation::Parameter& parameter : tool.http.value_or(HTTPOperation{}).parameters)
        arguments.append(parameter.argument);
    return arguments;
}

Json parameter(const char* name, const char* location, Json extra = Json::object())
{
    // The extra members go in first, so name and location win if extra holds the same keys.
    Json declared = std::move(extra);
    declared["name"] = name;
    declared["in"] = location;
    return declared;
}

} // namespace

// The method is lowercased, the path keeps its case, and whatever lies between two runs shrinks to
// one underscore: "/v2.1/Orders--Open" splits into v2, 1, Orders and Open. A path without runs,
// such as "/", leaves just the method. A combining accent belongs to its run and is neither
// dropped nor merged with its letter.
TEST(OpenAPIOperationTool, DerivedNamesJoinTheMethodAndThePathsRunsOfLettersAndDigits)
{
    struct Case {
        const char* method;
        const char* path;
        const char* expected;
    };
    const Case cases[] = {
        {"GET", "/api/users/{user_id}", "get_api_users_user_id"},
        {"POST", "/", "post"},
        {"DELETE", "/repos/{owner}/{repo}/git/refs/{ref}", "delete_repos_owner_repo_git_refs_ref"},
        {"PATCH", "/v2.1/Orders--Open", "patch_v2_1_Orders_Open"},
        {"GET", "/städte/东京/e\u0301", "get_städte_东京_e\u0301"},
        {"PUT", "//a//", "put_a"},
    };
    for (const Case& testCase : cases)
        EXPECT_EQ(OpenAPIDocument::derivedToolName(testCase.method, QString::fromUtf8(testCase.path)),
                  QString::fromUtf8(testCase.expected));
}

// Suffixes count from 2 in reading order, across paths and methods alike. The get under /c is the
// first to ask for "request", yet becomes request_2 because the read helper passes that name as
// reserved. An empty operationId counts as none, so the post falls back to the derived name
// post_c.
TEST(OpenAPIOperationTool, TheSecondOfTwoEqualNamesTakesASuffixAndRequestIsReserved)
{
    const Json document = withPaths({
        {"/a", {{"get", {{"operationId", "listUsers"}}}}},
        {"/b", {{"get", {{"operationId", "listUsers"}}}, {"put", {{"operationId", "listUsers"}}}}},
        {"/c", {{"get", {{"operationId", "request"}}}, {"post", {{"operationId", ""}}}}},
    });
    const OpenAPIDocument reading = OpenAPITestDocuments::read(document);
    QStringList names;
    for (const CatalogTool& tool : reading.tools)
        names.append(tool.name);
    EXPECT_EQ(names, QStringList({"listUsers", "listUsers_2", "listUsers_3", "request_2", "post_c"}));
}

// The name is taken before the operation is judged, so the second operation is same_2 even though
// the first, with its parameter in "body", gives no tool. A tool's name therefore does not depend
// on whether an earlier namesake was usable.
TEST(OpenAPIOperationTool, ALeftOutOperationStillUsesUpItsName)
{
    const Json document = withPaths({
        {"/a", {{"get", {{"operationId", "same"}, {"parameters", {parameter("id", "body")}}}}}},
        {"/b", {{"get", {{"operationId", "same"}}}}},
    });
    const OpenAPIDocument reading = OpenAPITestDocuments::read(document);
    ASSERT_EQ(reading.excluded.size(), 1u);
    EXPECT_EQ(reading.excluded.front().name, "same");
    ASSERT_EQ(reading.tools.size(), 1u);
    EXPECT_EQ(reading.tools.front().name, "same_2");
}

// The cases are an unknown place, a known place in the wrong case, a missing name, a missing
// place, a name that is a number, a reference that leads nowhere and a value that is no object.
// They share one reason text.
TEST(OpenAPIOperationTool, AParameterWithoutNameOrKnownPlaceLeavesTheOperationOut)
{
    const Json cases[] = {
        parameter("id", "body"),
        parameter("id", "Query"),
        {{"in", "query"}},
        {{"name", "id"}},
        {{"name", 5}, {"in", "query"}},
        {{"$ref", "#/components/parameters/Missing"}},
        "not an object",
    };
    for (const Json& declared : cases) {
        // A valid parameter comes first, which shows that one bad entry leaves out the whole
        // operation instead of being skipped on its own.
        const Json operation = {{"operationId", "op"}, {"parameters", {parameter("fine", "query"), declared}}};
        EXPECT_EQ(exclusionOf(soleOperation("GET", "/items", operation)),
                  ExcludedTool({.name = "op", .reason = "a parameter has no name or place"}))
            << declared.dump();
    }
}

// Header names are matched without regard to case, as "accept" shows, and just for parameters
// whose place is header: "host" in the query stays. The property count checks that the dropped
// headers are gone from the schema too, not merely from the HTTP mapping.
TEST(OpenAPIOperationTool, HeadersTheApplicationSetsNeverBecomeArguments)
{
    const Json operation = {{"parameters", {
        parameter("Authorization", "header"), parameter("Content-Type", "header"), parameter("accept", "header"),
        parameter("Host", "header"), parameter("Cookie", "header"), parameter("Content-Length", "header"),
        parameter("Proxy-Authorization", "header"), parameter("X-Api-Version", "header"),
        parameter("host", "query"),
    }}};
    const CatalogTool tool = soleTool("GET", operation, nullptr, "/items");
    EXPECT_EQ(argumentsOf(tool), QStringList({"X-Api-Version", "host"}));
    EXPECT_EQ(schemaOf(tool).at("properties").size(), 2u);
}

// The path-level limit is taken out of its own position and the operation's limit is added with
// the operation's parameters. That turns limit, page plus limit, sort into page, limit, sort.
TEST(OpenAPIOperationTool, AnOperationParameterReplacesThePathLevelOneAndComesAfterTheRest)
{
    const Json document = withPaths({{"/items", {
        {"parameters", {parameter("limit", "query", {{"description", "path level"}}), parameter("page", "query")}},
        {"get", {{"parameters", {parameter("limit", "query", {{"description", "operation level"}}), parameter("sort", "query")}}}},
    }}});
    const CatalogTool tool = OpenAPITestDocuments::read(document).tools.at(0);
    EXPECT_EQ(argumentsOf(tool), QStringList({"page", "limit", "sort"}));
    EXPECT_EQ(schemaOf(tool).at("properties").at("limit").at("description"), "operation level");
}

// Both id parameters get their place as a prefix, not just the second one. "body" is prefixed even
// though this operation has no request body, because that argument name belongs to the body. The
// cookie's name clashes with nothing and stays bare. The HTTP mapping keeps the original name
// beside the argument, so a value passed as query_id can still be sent as id. A path parameter is
// required without saying so.
TEST(OpenAPIOperationTool, ANameInTwoPlacesOrNamedBodyIsToldApartByItsPlace)
{
    const Json operation = {{"parameters", {
        parameter("id", "query"), parameter("id", "path"), parameter("body", "query"), parameter("name", "cookie"),
    }}};
    const CatalogTool tool = soleTool("GET", operation);
    EXPECT_EQ(argumentsOf(tool), QStringList({"query_id", "path_id", "query_body", "name"}));
    EXPECT_EQ(schemaOf(tool).at("required"), Json({"path_id"}));
    const std::vector<HTTPOperation::Parameter> expected{
        {.name = "id", .location = "query", .argument = "query_id"},
        {.name = "id", .location = "path", .argument = "path_id"},
        {.name = "body", .location = "query", .argument = "query_body"},
        {.name = "name", .location = "cookie", .argument = "name"},
    };
    EXPECT_EQ(tool.http->parameters, expected);
}

// For id, two references are followed, one to the parameter and one to its schema, and the
// parameter's description is added to the result. A description already in the schema wins, as
// kept shows. With content instead of a schema, the JSON entry is preferred to text/plain. The
// string "yes" does not count as required, and a schema that is just true has no room for a
// description, so it stays true.
TEST(OpenAPIOperationTool, ParameterSchemasAreInlinedAndDescribed)
{
    const Json components = {
        {"schemas", {{"Id", {{"type", "integer"}}}, {"Described", {{"type", "string"}, {"description", "its own"}}}}},
        {"parameters", {{"Id", parameter("id", "path", {{"schema", {{"$ref", "#/components/schemas/Id"}}}, {"description", "The id."}})}}},
    };
    const Json operation = {{"parameters", {
        {{"$ref", "#/components/parameters/Id"}},
        parameter("kept", "query", {{"schema", {{"$ref", "#/components/schemas/Described"}}}, {"description", "not used"}}),
        parameter("fromContent", "query", {{"content", {{"text/plain", {{"schema", {{"type", "number"}}}}}, {"application/json", {{"schema", {{"type", "boolean"}}}}}}}}),
        parameter("noSchema", "query", {{"required", true}}),
        parameter("oddRequired", "header", {{"required", "yes"}, {"schema", true}, {"description", "A boolean schema."}}),
    }}};
    const Json expected = {
        {"type", "object"},
        {"properties", {
            {"id", {{"type", "integer"}, {"description", "The id."}}},
            {"kept", {{"type", "string"}, {"description", "its own"}}},
            {"fromContent", {{"type", "boolean"}}},
            {"noSchema", Json::object()},
            {"oddRequired", true},
        }},
        {"required", {"id", "noSchema"}},
    };
    EXPECT_EQ(schemaOf(soleTool("GET", operation, components)), expected);
}

// JSON includes types ending in +json, and case is ignored when matching, but the chosen type is
// returned as it was spelled. Among equals the cases expect the type that sorts first, not the one
// listed first: text/csv beats text/plain, and Application/JSON comes before application/json
// because capitals sort lower. Types outside the named groups are a last resort, and an empty list
// gives nullopt.
TEST(OpenAPIOperationTool, TheBodyTypeIsChosenJSONFirstThenFormThenText)
{
    struct Case {
        QStringList mediaTypes;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {{"text/plain", "application/vnd.api+json"}, "application/vnd.api+json"},
        {{"Application/JSON", "application/json"}, "Application/JSON"},
        {{"text/csv", "application/x-www-form-urlencoded", "multipart/form-data"}, "application/x-www-form-urlencoded"},
        {{"text/plain", "text/csv", "image/png"}, "text/csv"},
        {{"multipart/form-data"}, "multipart/form-data"},
        {{"image/png", "application/octet-stream"}, "application/octet-stream"},
        {{}, std::nullopt},
    };
    for (const Case& testCase : cases)
        EXPECT_EQ(OpenAPIDocument::chooseContentType(testCase.mediaTypes), testCase.expected) << testCase.mediaTypes.join(',').toStdString();
}

// The body is itself a reference, and its chosen schema is another. The JSON type wins over
// text/plain, so the schema is the object and not the string. The body's own description is placed
// on that schema, and "body" follows the parameters in required. The tool's description names the
// content type in its last paragraph.
TEST(OpenAPIOperationTool, TheRequestBodyBecomesTheBodyArgument)
{
    const Json components = {{"requestBodies", {{"Item", {
        {"description", "The item to store."},
        {"required", true},
        {"content", {{"text/plain", {{"schema", {{"type", "string"}}}}}, {"application/vnd.api+json", {{"schema", {{"$ref", "#/components/schemas/Item"}}}}}}},
    }}}}, {"schemas", {{"Item", {{"type", "object"}}}}}};
    const Json operation = {{"parameters", {parameter("id", "path")}}, {"requestBody", {{"$ref", "#/components/requestBodies/Item"}}}};
    const CatalogTool tool = soleTool("PUT", operation, components);
    const Json expected = {
        {"type", "object"},
        {"properties", {{"id", Json::object()}, {"body", {{"type", "object"}, {"description", "The item to store."}}}}},
        {"required", {"id", "body"}},
    };
    EXPECT_EQ(schemaOf(tool), expected);
    EXPECT_EQ(tool.http->bodyContentType, "application/vnd.api+json");
    EXPECT_TRUE(tool.description->endsWith("\n\nIts body is application/vnd.api+json."));
}

TEST(OpenAPIOperationTool, ABodyWithoutMediaTypesLeavesTheOperationOut)
{
    // The elements are spelled out as Json so that the braced list has one element type to deduce.
    // An empty content object, no content at all and content that is a string are treated alike.
    // Without an operationId, the exclusion carries the derived name post_items.
    for (const Json& requestBody : {Json({{"content", Json::object()}}), Json({{"description", "no content"}}), Json({{"content", "text/plain"}})}) {
        EXPECT_EQ(exclusionOf(soleOperation("POST", "/items", {{"requestBody", requestBody}})),
                  ExcludedTool({.name = "post_items", .reason = "its request body has no content type"}))
            << requestBody.dump();
    }
}

// A body that does not say it is required adds no "required" key at all, so the schema has no
// empty array there. A media type without a schema gives the empty schema, which accepts anything.
TEST(OpenAPIOperationTool, AnOptionalBodyWithoutSchemaIsAnyObjectAndNotRequired)
{
    const CatalogTool tool = soleTool("POST", {{"requestBody", {{"content", {{"multipart/form-data", Json::object()}}}}}}, nullptr, "/upload");
    EXPECT_EQ(schemaOf(tool), Json({{"type", "object"}, {"properties", {{"body", Json::object()}}}}));
    EXPECT_EQ(tool.http->bodyContentType, "multipart/form-data");
}

// "properties" is present even when empty, while "required" is absent. The optional fields stay
// nullopt rather than becoming empty strings.
TEST(OpenAPIOperationTool, AnOperationWithNothingToSendHasAnEmptyObjectSchema)
{
    const CatalogTool tool = soleTool("GET", Json::object(), nullptr, "/status");
    EXPECT_EQ(schemaOf(tool), Json({{"type", "object"}, {"properties", Json::object()}}));
    EXPECT_EQ(tool.http, HTTPOperation({.method = "GET", .path = "/status", .parameters = {}, .bodyContentType = std::nullopt}));
    EXPECT_EQ(tool.title, std::nullopt);
    EXPECT_EQ(tool.uiResourceURI, std::nullopt);
    EXPECT_EQ(tool.visibility, std::nullopt);
}

// The description starts with the method and path, then adds the trimmed summary and description
// as paragraphs. The cases fit one rule: a text is skipped if what is built so far already
// contains it. "Lists items." as a description is skipped after the same summary, and "items" is
// skipped because "/items/{id}" holds it, but "List them all." is new after "List". The title is
// set even when its paragraph is skipped. Blank or non-string texts count as absent, and
// deprecated must be the boolean true.
TEST(OpenAPIOperationTool, TitleAndDescriptionComeFromSummaryAndDescriptionOnce)
{
    struct Case {
        const char* label;
        Json operation;
        std::optional<QString> title;
        QString description;
    };
    const Case cases[] = {
        {"both", {{"summary", " List items \n"}, {"description", "Lists every item.\n"}}, "List items",
         "GET /items/{id}\n\nList items\n\nLists every item."},
        {"a summary that repeats the description", {{"summary", "Lists items."}, {"description", "Lists items."}},
         "Lists items.", "GET /items/{id}\n\nLists items."},
        {"a description that holds the summary", {{"summary", "List"}, {"description", "List them all."}}, "List",
         "GET /items/{id}\n\nList\n\nList them all."},
        {"a summary the first line already holds", {{"summary", "items"}}, "items", "GET /items/{id}"},
        {"deprecated", {{"deprecated", true}, {"summary", "Old"}}, "Old", "GET /items/{id} (deprecated)\n\nOld"},
        {"deprecated written as text", {{"deprecated", "true"}}, std::nullopt, "GET /items/{id}"},
        {"blank texts", {{"summary", "  "}, {"description", "\n"}}, std::nullopt, "GET /items/{id}"},
        {"texts of other types", {{"summary", 1}, {"description", false}}, std::nullopt, "GET /items/{id}"},
    };
    for (const Case& testCase : cases) {
        const CatalogTool tool = soleTool("GET", testCase.operation);
        EXPECT_EQ(tool.title, testCase.title) << testCase.label;
        EXPECT_EQ(tool.description, testCase.description) << testCase.label;
    }
}

// The other methods carry no annotations object at all, which differs from one whose hint is
// false. TRACE belongs to that group.
TEST(OpenAPIOperationTool, ReadingMethodsCarryTheReadOnlyHintAndOthersNoAnnotations)
{
    ToolAnnotations readOnly;
    readOnly.readOnlyHint = true;
    for (const char* method : {"GET", "HEAD", "OPTIONS"})
        EXPECT_EQ(soleTool(method, Json::object()).annotations, readOnly) << method;
    for (const char* method : {"PUT", "POST", "DELETE", "PATCH", "TRACE"})
        EXPECT_EQ(soleTool(method, Json::object()).annotations, std::nullopt) << method;
}

TEST(OpenAPIOperationTool, ParametersThatAreNoArrayAreNone)
{
    // These braces make "parameters" an object with the keys name and in, not a list holding one
    // parameter. The two operations give it as a string and as null, and both must still become
    // tools.
    const Json document = withPaths({{"/items", {
        {"parameters", {{"name", "limit"}, {"in", "query"}}},
        {"get", {{"parameters", "limit"}}},
        {"put", {{"parameters", nullptr}}},
    }}});
    const OpenAPIDocument reading = OpenAPITestDocuments::read(document);
    // Without this check an empty tool list would skip the loop below and the test would pass
    // without having compared anything.
    ASSERT_EQ(reading.tools.size(), 2u);
    for (const CatalogTool& tool : reading.tools) {
        EXPECT_TRUE(argumentsOf(tool).isEmpty()) << tool.name.toStdString();
        EXPECT_EQ(schemaOf(tool), Json({{"type", "object"}, {"properties", Json::object()}}));
    }
}
