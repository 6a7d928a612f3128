/*
 * Builds a catalog entry from plain values, folding the two flags into its annotations.
 */
#include "Integrations/ListedCatalogTool.h"

namespace duzudevi {

CatalogTool listedCatalogTool(const QString& name, const QString& title, const QString& description,
                              JSONValue inputSchema, bool readOnly, bool destructive)
{
    ToolAnnotations annotations;
    annotations.readOnlyHint = readOnly;
    // Unlike readOnlyHint, which is set even when false, this hint stays absent without the flag.
    if (destructive)
        annotations.destructiveHint = true;
    CatalogTool tool;
    tool.name = name;
    tool.title = title;
    tool.description = description;
    tool.inputSchema = std::move(inputSchema);
    tool.annotations = annotations;
    return tool;
}

} // namespace duzudevi
