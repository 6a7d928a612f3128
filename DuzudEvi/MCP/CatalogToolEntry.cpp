/*
 * Turns one tool description from a server into a CatalogTool, or into an ExcludedTool that
 * carries the reason. readEntry checks the name, then the input schema, then the parameter-header
 * marks, and the first failure decides the reason. A page address or visibility list of the wrong
 * shape excludes nothing; it is left absent.
 */
#include "MCP/CatalogToolEntry.h"

#include "MCP/JSONMembers.h"
#include "MCP/MCPParameterHeaders.h"

namespace duzudevi::CatalogToolEntry {

namespace {

// The tool's MCP App page: "_meta"."ui"."resourceUri", else the older
// "_meta"."ui/resourceUri"; kept only as a "ui://" address.
std::optional<QString> uiResourceURI(const std::optional<JSONValue>& meta)
{
    const std::optional<JSONValue> ui = JSONMembers::member(meta, QStringLiteral("ui"));
    const bool uiHasAddress = ui && ui->objectValue() && (*ui)[QStringLiteral("resourceUri")];
    const std::optional<JSONValue> address = uiHasAddress
        ? JSONMembers::member(ui, QStringLiteral("resourceUri"))
        : JSONMembers::member(meta, QStringLiteral("ui/resourceUri"));
    const std::optional<QString> text = address ? address->stringValue() : std::nullopt;
    if (!text || !text->startsWith(QStringLiteral("ui://")))
        return std::nullopt;
    return text;
}

std::optional<QStringList> visibility(const std::optional<JSONValue>& meta)
{
    const std::optional<JSONValue> ui = JSONMembers::member(meta, QStringLiteral("ui"));
    const std::optional<JSONValue> members = JSONMembers::member(ui, QStringLiteral("visibility"));
    // Points into members, which has to outlive the loop below.
    const JSONValue::Array* elements = members ? members->arrayValue() : nullptr;
    // No array gives nullopt, while an empty array, or one without strings, gives an empty list.
    if (!elements)
        return std::nullopt;
    QStringList names;
    for (const JSONValue& element : *elements) {
        if (const auto name = element.stringValue())
            names.append(*name);
    }
    return names;
}

} // namespace

std::variant<CatalogTool, ExcludedTool> readEntry(const JSONValue& entry)
{
    const QString name = JSONMembers::string(entry, QStringLiteral("name")).value_or(QString());
    if (name.isEmpty())
        return ExcludedTool{ExcludedTool::unnamed, QStringLiteral("it has no name")};
    const std::optional<JSONValue> inputSchema = entry[QStringLiteral("inputSchema")];
    if (!inputSchema || !inputSchema->objectValue())
        return ExcludedTool{name, QStringLiteral("its input schema is not a JSON Schema object")};
    // Only an exclusion is used here; the marks themselves are not stored in the tool, which keeps
    // the whole schema instead.
    const auto marks = MCPParameterHeaders::annotations(*inputSchema);
    if (const auto* exclusion = std::get_if<MCPParameterHeaders::ToolExclusion>(&marks))
        return ExcludedTool{name, exclusion->reason};

    const std::optional<JSONValue> meta = entry[QStringLiteral("_meta")];
    CatalogTool tool;
    tool.name = name;
    tool.title = JSONMembers::string(entry, QStringLiteral("title"));
    tool.description = JSONMembers::string(entry, QStringLiteral("description"));
    tool.inputSchema = *inputSchema;
    tool.annotations = ToolAnnotations::fromServer(entry[QStringLiteral("annotations")]);
    tool.uiResourceURI = uiResourceURI(meta);
    tool.visibility = visibility(meta);
    return tool;
}

} // namespace duzudevi::CatalogToolEntry
