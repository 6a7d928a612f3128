/*
 * Writes integrations and their tools as plain text, from entries that are already filtered and
 * sorted. A single found tool is given with its whole input schema, whereas the listing of an
 * integration gives names and titles and tells the reader to search for the rest.
 */
#include "Core/Integrations/AgentTools/IntegrationListings.h"

#include <QStringList>

namespace vosk::IntegrationTools {

namespace {

// Shared by both tool texts, so a reading tool is marked the same way in each.
QString shownTitle(const duzudevi::CatalogTool& tool)
{
    return isReadOnly(tool) ? tool.displayTitle() + QStringLiteral(" (only reads)") : tool.displayTitle();
}

} // namespace

QString integrationList(const std::vector<Entry>& entries)
{
    QStringList names;
    names.reserve(qsizetype(entries.size()));
    for (const Entry& entry : entries)
        names.append(entry.integration.slug + QStringLiteral(" (") + entry.integration.name + u')');
    return names.join(QStringLiteral(", "));
}

QString foundToolText(const QString& agentFacingName, const duzudevi::CatalogTool& tool, const Entry& entry)
{
    QStringList lines{agentFacingName + QStringLiteral(": ") + entry.integration.name + QStringLiteral(", ")
                      + shownTitle(tool)};
    // A missing description and a blank one both end up empty here, which keeps an empty line out
    // of the text.
    const QString description = tool.description.value_or(QString()).trimmed();
    if (!description.isEmpty())
        lines.append(description);
    lines.append(QStringLiteral("Input schema: ") + tool.inputSchema.jsonString());
    return lines.join(u'\n');
}

QString toolListing(const Entry& entry)
{
    if (entry.tools.empty())
        return entry.integration.name + QStringLiteral(" has no tools.");
    QStringList lines{entry.integration.name + QStringLiteral("'s tools (") + QString::number(entry.tools.size())
                      + QStringLiteral("); search for one to get its definition:")};
    for (const duzudevi::CatalogTool& tool : entry.tools) {
        const auto name = entry.names.find(tool.name);
        // A tool without an agent-facing name gets no line, as there is no name to show it by.
        if (name != entry.names.end())
            lines.append(QStringLiteral("- ") + name->second + QStringLiteral(": ") + shownTitle(tool));
    }
    return lines.join(u'\n');
}

} // namespace vosk::IntegrationTools
