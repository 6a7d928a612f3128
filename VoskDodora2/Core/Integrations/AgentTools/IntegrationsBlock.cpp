/*
 * Writes the part of the agent's instructions that lists the integrations. The loading mode picks
 * the prompt text, and entryLines adds two or three lines for each entry below it. Only the head
 * line starts at the margin; the lines under it are indented by two spaces, which keeps them
 * visibly part of their entry.
 */
#include "Core/Integrations/AgentTools/IntegrationsBlock.h"

#include "Core/Prompts/HostedPrompts.h"
#include "Text/CharacterLimit.h"
#include "Text/PlainTextOrder.h"

namespace vosk::IntegrationTools {

namespace {

QString headLine(const Entry& entry)
{
    QString line = QStringLiteral("- ") + entry.integration.name + QStringLiteral(" (id ") + entry.integration.slug
        + u')';
    if (const std::optional<QString> summary = entry.shownSummary())
        line += QStringLiteral(": ") + *summary;
    return line;
}

QString toolsLine(const Entry& entry)
{
    QStringList agentFacing;
    for (const auto& [ownName, agentFacingName] : entry.names)
        agentFacing.append(agentFacingName);
    // The head line already gives the slug, so "tracker__create_issue" is shown as "create_issue".
    // A name without the prefix is shown whole.
    const QString prefix = entry.integration.slug + QStringLiteral("__");
    QStringList shown;
    // Sorting runs on the full names, before the prefix is cut.
    for (const QString& name : duzudevi::PlainTextOrder::sorted(agentFacing))
        shown.append(name.startsWith(prefix) ? name.mid(prefix.size()) : name);
    return QStringLiteral("  Tools: ") + (shown.isEmpty() ? QStringLiteral("none") : shown.join(QStringLiteral(", ")));
}

std::optional<QString> instructionsLine(const Entry& entry)
{
    if (!entry.catalog.instructions)
        return std::nullopt;
    QString text = entry.catalog.instructions->trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // The limit applies to the trimmed text, and the ellipsis comes on top of it: a longer text
    // ends up as 2048 characters plus one.
    if (duzudevi::hasMoreCharactersThan(text, serverInstructionsLimit))
        text = duzudevi::firstCharacters(text, serverInstructionsLimit) + QChar(0x2026);
    // Done after the cut, so the added indent doesn't count towards the limit. Without it, a
    // server's line starting with "- " would look like another entry's head line.
    text.replace(u'\n', QStringLiteral("\n  "));
    return QStringLiteral("  Its server's instructions: ") + text;
}

} // namespace

QString entryLines(const std::vector<Entry>& entries)
{
    QStringList lines;
    for (const Entry& entry : entries) {
        lines.append(headLine(entry));
        lines.append(toolsLine(entry));
        if (std::optional<QString> instructions = instructionsLine(entry))
            lines.append(*instructions);
    }
    return lines.join(u'\n');
}

QString integrationsBlock(const QString& blockText, const std::vector<Entry>& entries)
{
    // A blank text switches the whole section off, even when there are entries.
    if (blockText.trimmed().isEmpty())
        return {};
    return blockText + QStringLiteral("\n\n") + entryLines(entries);
}

QString integrationsBlock(const std::vector<Entry>& entries, duzudevi::ToolLoading loading)
{
    const PromptBlock block =
        loading == duzudevi::ToolLoading::onDemand ? PromptBlock::integrationsDeferred : PromptBlock::integrations;
    return integrationsBlock(HostedPrompts::currentText(block), entries);
}

} // namespace vosk::IntegrationTools
