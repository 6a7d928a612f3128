/*
 * Checks the catalog that OpenAPIDocument::catalog() builds for a web API: the tools read from its
 * document, if there is one, joined by the general request tool. It covers the catalog without a
 * document, the order of tools and exclusions, a round trip through stored JSON, and the wording
 * and schema of the request tool. Catalog and tool take the same name and base address, so the
 * tool inside a catalog can be compared with one made directly.
 */
#include "Foundation/Date.h"
#include "Integrations/IntegrationCatalog.h"
#include "Json/JsonReader.h"
#include "Json/JsonText.h"
#include "OpenAPI/HTTPIntegrations.h"
#include "OpenAPI/OpenAPIDocument.h"
#include "OpenAPITestDocuments.h"

#include <gtest/gtest.h>

using namespace duzudevi;
using OpenAPITestDocuments::withPaths;

namespace {

// The base address used throughout; the request tool's expected texts repeat it literally.
const QUrl billingBase{QStringLiteral("https://api.example.com/billing")};

// Takes any list whose entries have a name, so it serves tools and excluded tools alike. The order
// is kept, so comparing the result checks the order too.
QStringList namesOf(const auto& entries)
{
    QStringList names;
    for (const auto& entry : entries)
        names.append(entry.name);
    return names;
}

} // namespace

TEST(OpenAPIDocumentCatalog, WithoutADocumentOnlyTheRequestTool)
{
    // Taken before the call, so fetchedAt can be bounded from below without a fixed clock. The two
    // may be equal, hence EXPECT_GE.
    const Date before = Date::now();
    const IntegrationCatalog catalog = OpenAPIDocument::catalog(std::nullopt, "Billing", billingBase);
    // An ASSERT, because the lines below dereference the server.
    ASSERT_TRUE(catalog.server);
    EXPECT_EQ(catalog.server->name, "Billing");
    EXPECT_EQ(catalog.server->version, std::nullopt);
    EXPECT_EQ(catalog.instructions, std::nullopt);
    EXPECT_EQ(namesOf(catalog.tools), QStringList({"request"}));
    EXPECT_TRUE(catalog.excludedTools.empty());
    EXPECT_GE(catalog.fetchedAt.secondsSinceReference(), before.secondsSinceReference());
    EXPECT_EQ(catalog.connection, std::nullopt);
    EXPECT_EQ(catalog.ttlMs, std::nullopt);
    EXPECT_EQ(catalog.supportsResources, std::nullopt);
    EXPECT_EQ(catalog.prompts, std::nullopt);
}

TEST(OpenAPIDocumentCatalog, TheDocumentsToolsJoinTheRequestToolInNameOrder)
{
    // Two operations cannot become tools: the request body of "broken" is an empty object, and the
    // parameter of "alsoBroken" has a name but no "in". Both must be listed as excluded, and the
    // sound operations beside them must survive.
    Json document = withPaths({
        {"/zebras", {{"get", {{"operationId", "zebras"}}}}},
        {"/apples", {{"get", {{"operationId", "apples"}}}, {"post", {{"operationId", "broken"}, {"requestBody", Json::object()}}}}},
        {"/rays", {{"get", {{"operationId", "alsoBroken"}, {"parameters", {{{"name", "x"}}}}}}}},
    });
    document["info"] = {{"title", "Billing API"}, {"version", "3.2"}, {"description", "Invoices and payments."}};
    const OpenAPIDocument reading = OpenAPITestDocuments::read(document);
    const IntegrationCatalog catalog = OpenAPIDocument::catalog(reading, "Billing", billingBase);

    // The document's own title wins over the name passed in, and it goes into the name while the
    // server's title stays empty.
    EXPECT_EQ(catalog.server->name, "Billing API");
    EXPECT_EQ(catalog.server->version, "3.2");
    EXPECT_EQ(catalog.server->title, std::nullopt);
    EXPECT_EQ(catalog.instructions, "Invoices and payments.");
    // The request tool is sorted in among the others and not put first or last.
    EXPECT_EQ(namesOf(catalog.tools), QStringList({"apples", "request", "zebras"}));
    // By path, "broken" under /apples would come before "alsoBroken" under /rays; by name it is
    // the other way round.
    EXPECT_EQ(namesOf(catalog.excludedTools), QStringList({"alsoBroken", "broken"}));
    EXPECT_EQ(*catalog.tool("request"), HTTPIntegrations::requestTool("Billing", billingBase));
}

TEST(OpenAPIDocumentCatalog, AStoredCatalogReadsBackEqual)
{
    // Item refers to itself, so the stored tools include a schema in which a cycle had to be cut.
    const Json components = {{"schemas", {{"Item", {{"type", "object"}, {"properties", {{"parent", {{"$ref", "#/components/schemas/Item"}}}}}}}}}};
    const Json document = withPaths({{"/items/{id}", {
        {"get", {{"parameters", {{{"name", "id"}, {"in", "path"}, {"schema", {{"type", "integer"}}}}}}}},
        {"put", {{"requestBody", {{"required", true}, {"content", {{"application/json", {{"schema", {{"$ref", "#/components/schemas/Item"}}}}}}}}}}},
    }}}, components);
    const IntegrationCatalog catalog = OpenAPIDocument::catalog(OpenAPITestDocuments::read(document), "Items", billingBase);
    // Goes through real text and not just a Json value, so that whatever writing and parsing could
    // change is covered.
    const IntegrationCatalog stored = decodeJson<IntegrationCatalog>(JsonText::parse(JsonText::compact(catalog.toJson())));
    // Neither operation has an operationId, so the names come from method and path: GET on
    // /items/{id} gives get_items_id, without the braces.
    EXPECT_EQ(namesOf(stored.tools), QStringList({"get_items_id", "put_items_id", "request"}));
    EXPECT_EQ(stored.tools, catalog.tools);
    EXPECT_EQ(stored.server, catalog.server);
    EXPECT_EQ(stored.instructions, catalog.instructions);
    // A web API's catalog names no connection, list lifetime, resources or prompts.
    const Json written = catalog.toJson();
    for (const char* key : {"connection", "ttlMs", "supportsResources", "prompts"})
        EXPECT_FALSE(written.contains(key)) << key;
}

TEST(OpenAPIDocumentCatalog, TheRequestToolNamesTheAPIAndItsBase)
{
    // The texts are compared in full, so a change of wording has to be made here as well.
    const CatalogTool tool = HTTPIntegrations::requestTool("Billing", billingBase);
    EXPECT_EQ(tool.name, "request");
    EXPECT_EQ(tool.title, "Send request");
    EXPECT_EQ(tool.description,
              "Send an HTTP request to Billing, at an address under https://api.example.com/billing. Tarnwick signs it "
              "with the user's credentials for the API: never put one in the request. Answers with the status, the "
              "headers and the body. GET, HEAD and OPTIONS only read; any other method may first ask the user.");
    const Json schema = tool.inputSchema.toJson();
    EXPECT_EQ(schema.at("type"), "object");
    // The method may be left out, since it falls back to GET.
    EXPECT_EQ(schema.at("required"), Json({"path"}));
    EXPECT_EQ(schema.at("additionalProperties"), false);
    EXPECT_EQ(schema.at("properties").at("method"),
              Json({{"type", "string"}, {"enum", {"GET", "POST", "PUT", "PATCH", "DELETE", "HEAD", "OPTIONS"}}, {"description", "GET by default."}}));
    EXPECT_EQ(schema.at("properties").at("path").at("description"),
              "The path under https://api.example.com/billing, with a query string if you like: /users/42?expand=teams.");
    // Without a "type" the schema admits an object, an array or plain text.
    EXPECT_EQ(schema.at("properties").at("body"), Json({{"description", "The body: JSON (an object or an array) or text."}}));
    // Three of the properties are compared above; the count catches one that is added or dropped
    // without being compared.
    EXPECT_EQ(schema.at("properties").size(), 6u);
    EXPECT_EQ(tool.annotations, std::nullopt);
    // A tool read from a document carries its path here; this one receives the path as an argument
    // of the call.
    EXPECT_EQ(tool.http, std::nullopt);
}

TEST(OpenAPIDocumentCatalog, AnAPINameThatLooksLikeAPlaceholderIsKeptAsWritten)
{
    // With chained QString::arg() calls, a "%1" or "%2" brought in by the name would be taken for
    // a marker and filled by a later argument. The name must come through unchanged.
    const CatalogTool tool = HTTPIntegrations::requestTool("Rates %2 %1", billingBase);
    EXPECT_TRUE(tool.description->startsWith("Send an HTTP request to Rates %2 %1, at an address under https://"));
}
