/*
 * Builds catalog tools, integrations and whole entries in memory, so that tests need no store to
 * get them. entry combines the others: it sorts the tools, wraps them in an integration and maps
 * each tool's own name to the one agents use.
 */
#pragma once

#include "Core/Integrations/AgentTools/IntegrationEntry.h"

#include "Integrations/CatalogTool.h"
#include "Integrations/Integration.h"
#include "Values/JSONValue.h"

#include <QUrl>

#include <algorithm>
#include <vector>

// Entries built as plain values, as the store would give them, for the
// search and listing tests.
namespace vosk::integration_entry_fixtures {

inline duzudevi::CatalogTool catalogTool(const QString& name, const QString& title = {},
                                         const QString& description = {},
                                         const duzudevi::JSONValue& schema = duzudevi::JSONValue::object(
                                             {{QStringLiteral("type"), QStringLiteral("object")}}))
{
    duzudevi::CatalogTool tool;
    tool.name = name;
    // An empty title or description leaves the field as it was constructed, which lets tests cover
    // tools that do not state one.
    if (!title.isEmpty())
        tool.title = title;
    if (!description.isEmpty())
        tool.description = description;
    tool.inputSchema = schema;
    return tool;
}

// Works on a copy, so the tool passed in keeps its annotations.
inline duzudevi::CatalogTool readOnly(duzudevi::CatalogTool tool)
{
    duzudevi::ToolAnnotations annotations;
    annotations.readOnlyHint = true;
    tool.annotations = annotations;
    return tool;
}

inline duzudevi::Integration mcpIntegration(const QString& slug, const QString& name)
{
    duzudevi::Integration integration;
    // The id differs from the slug, so code that mixes up the two does not pass unnoticed.
    integration.id = QStringLiteral("id-") + slug;
    integration.slug = slug;
    integration.name = name;
    integration.kind = duzudevi::IntegrationKind::mcp(
        {QUrl(QStringLiteral("https://mcp.example.com/") + slug), duzudevi::MCPAuth::none()});
    return integration;
}

// Every tool is named slug + "__" + its own name.
inline IntegrationTools::Entry entry(const QString& slug, const QString& name, std::vector<duzudevi::CatalogTool> tools)
{
    // Sorted by name, as Entry::make orders the tools of a stored integration.
    std::sort(tools.begin(), tools.end(), [](const auto& left, const auto& right) { return left.name < right.name; });
    IntegrationTools::Entry made;
    made.integration = mcpIntegration(slug, name);
    // The catalog and the offered tools are the same list here: no visibility is applied and no
    // resource tools are added.
    made.catalog.tools = tools;
    made.tools = tools;
    for (const duzudevi::CatalogTool& tool : tools)
        made.names.emplace(tool.name, slug + QStringLiteral("__") + tool.name);
    return made;
}

} // namespace vosk::integration_entry_fixtures
