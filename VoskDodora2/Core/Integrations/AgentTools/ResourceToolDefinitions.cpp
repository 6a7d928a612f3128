/*
 * Defines the two tools that let the agent list and read the resources of one integration. Both
 * are built as catalog tools with an object schema, and the integration's name is worked into
 * their descriptions. The texts lead from one tool to the other: listing yields the URIs that
 * reading takes.
 */
#include "Core/Integrations/AgentTools/ResourceToolDefinitions.h"

#include "Integrations/ListedCatalogTool.h"

namespace vosk::IntegrationTools {

namespace {

using duzudevi::CatalogTool;
using duzudevi::JSONValue;

JSONValue stringProperty(const QString& description)
{
    return JSONValue::object({{QStringLiteral("type"), "string"}, {QStringLiteral("description"), description}});
}

CatalogTool readOnlyTool(const QString& name, const QString& title, const QString& description, JSONValue inputSchema)
{
    // The final true is the read-only flag; building both tools through this helper keeps them
    // alike in that.
    return duzudevi::listedCatalogTool(name, title, description, std::move(inputSchema), true);
}

} // namespace

std::vector<CatalogTool> resourceToolDefinitions(const QString& integrationName)
{
    // The cursor is not required: a first call passes no arguments, and later ones pass the
    // next_cursor of the answer before.
    const JSONValue listSchema = JSONValue::object({
        {QStringLiteral("type"), "object"},
        {QStringLiteral("properties"),
         JSONValue::object({{QStringLiteral("cursor"),
                             stringProperty(QStringLiteral("From an earlier answer's next_cursor, for the next page."))}})},
        {QStringLiteral("additionalProperties"), false},
    });
    // Reading has no default resource, so the URI is required.
    const JSONValue readSchema = JSONValue::object({
        {QStringLiteral("type"), "object"},
        {QStringLiteral("properties"),
         JSONValue::object({{QStringLiteral("uri"), stringProperty(QStringLiteral("The resource's URI."))}})},
        {QStringLiteral("required"), JSONValue::array({"uri"})},
        {QStringLiteral("additionalProperties"), false},
    });
    // The descriptions spell out each other's tool names, so a change to either name constant must
    // be repeated in these texts.
    return {
        readOnlyTool(listResourcesToolName, QStringLiteral("List resources"),
                     QStringLiteral("List the documents and data ") + integrationName
                         + QStringLiteral(" can hand over: each one's URI, name, type and description, and the URI "
                                          "templates it takes. Read one with mcp_read_resource."),
                     listSchema),
        readOnlyTool(readResourceToolName, QStringLiteral("Read resource"),
                     QStringLiteral("Read one of ") + integrationName
                         + QStringLiteral("'s resources by its URI: one mcp_list_resources gave, a URI template filled "
                                          "in, or a resource link a tool returned."),
                     readSchema),
    };
}

} // namespace vosk::IntegrationTools
