/*
 * Answers two kinds of search over the tools of a chat's integrations: one describes the matching
 * tools or lists those of a single integration, the other names the tools to be loaded. Both first
 * narrow the integrations, then read the query, build a fresh index over the tools left and turn
 * its hits into an outcome. Hits point into the selected entries instead of copying them, so the
 * selection must stay alive until the answer is written. Refusals and empty results carry text
 * that tells the model what to try next.
 */
#include "Core/Integrations/AgentTools/IntegrationToolSearch.h"

#include "Core/Integrations/AgentTools/IntegerArgument.h"
#include "Core/Integrations/AgentTools/IntegrationListings.h"
#include "Core/Integrations/AgentTools/IntegrationSearch.h"
#include "Core/Integrations/AgentTools/MetaToolDefinitions.h"
#include "Core/Shell/ShellToolArguments.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <numeric>

namespace vosk::IntegrationTools {

namespace {

QString quoted(const QString& text)
{
    return QStringLiteral("“") + text + QStringLiteral("”");
}

QString integrationsSentence(const std::vector<Entry>& entries)
{
    return QStringLiteral("Integrations: ") + integrationList(entries) + u'.';
}

// The texts of a tool that are indexed, in order; tokenising each on its own
// gives the tokens of the texts joined by spaces.
QStringList textsOf(const QString& agentFacingName, const duzudevi::CatalogTool& tool)
{
    // Both names are indexed, so the words of either find the tool. A missing title or description
    // goes in as an empty text, which yields no tokens.
    QStringList texts{agentFacingName, tool.name};
    texts.append(tool.title.value_or(QString()));
    texts.append(tool.annotations && tool.annotations->title ? *tool.annotations->title : QString());
    texts.append(tool.description.value_or(QString()));
    IntegrationSearch::schemaWords(tool.inputSchema, texts);
    return texts;
}

} // namespace

// Gives the entries to search, or a refusal that is ready to be returned as it stands. Without an
// integration argument all entries are selected.
std::variant<std::vector<Entry>, SearchRefusal> selectEntries(const duzudevi::Json& input,
                                                              const std::vector<Entry>& entries)
{
    if (entries.empty())
        return SearchRefusal{PackToolOutcome::failure(QStringLiteral("No integration is on in this chat."))};
    const std::optional<QString> wanted = ShellSessions::trimmedStringArgument(input, "integration");
    if (!wanted)
        return entries;
    // The exact slug is tried over all entries before any name, so an integration whose slug fits
    // wins over an earlier one whose name fits. Names are compared without regard to case.
    auto found = std::find_if(entries.begin(), entries.end(),
                              [&](const Entry& entry) { return entry.integration.slug == *wanted; });
    if (found == entries.end()) {
        found = std::find_if(entries.begin(), entries.end(), [&](const Entry& entry) {
            return entry.integration.name.compare(*wanted, Qt::CaseInsensitive) == 0;
        });
    }
    if (found == entries.end()) {
        return SearchRefusal{PackToolOutcome::failure(QStringLiteral("No integration ") + *wanted
                                                      + QStringLiteral(" is on in this chat. Its integrations: ")
                                                      + integrationList(entries) + u'.')};
    }
    return std::vector<Entry>{*found};
}

// A given limit is brought into the range from 1 to searchLimitCap, so 0 or -5 becomes 1. The
// default is returned as it is, without that clamp.
qint64 searchLimit(const duzudevi::Json& input, qint64 defaultLimit)
{
    const std::optional<qint64> limit = integerArgument(input, "limit");
    return limit ? std::clamp<qint64>(*limit, 1, searchLimitCap) : defaultLimit;
}

// Indexes the tools and leads the found documents back to their tools by agent-facing name. The
// hits point into entries, which must outlive them. There can be more hits than limit, since exact
// name matches are all kept.
std::vector<ToolHit> findTools(const QString& query, const std::vector<Entry>& entries, qint64 limit)
{
    IntegrationSearch::Builder documents;
    // Counts every tool, including those skipped below for want of a name, so it is an upper bound
    // on the documents.
    documents.reserve(std::accumulate(entries.begin(), entries.end(), size_t(0),
                                      [](size_t sum, const Entry& entry) { return sum + entry.tools.size(); }));
    QHash<QString, ToolHit> hitsByName;
    for (const Entry& entry : entries) {
        for (const duzudevi::CatalogTool& tool : entry.tools) {
            // A tool without an agent-facing name is left out of the index and so cannot be found.
            const auto name = entry.names.find(tool.name);
            if (name == entry.names.end())
                continue;
            documents.add(name->second, tool.name, entry.integration.slug, textsOf(name->second, tool));
            // Each document gets its hit under the same name, so the look-up after the search
            // finds one for every result. The loops go by reference because the addresses stored
            // here must be those of the caller's entries, not of loop copies.
            hitsByName.insert(name->second, ToolHit{name->second, &entry, &tool});
        }
    }
    const IntegrationSearch index = documents.finish();
    std::vector<ToolHit> hits;
    for (const IntegrationSearch::Document& document : index.search(query, limit))
        hits.push_back(hitsByName.value(document.name));
    return hits;
}

PackToolOutcome search(const duzudevi::Json& input, const std::vector<Entry>& entries)
{
    const auto selection = selectEntries(input, entries);
    if (const auto* refusal = std::get_if<SearchRefusal>(&selection))
        return refusal->outcome;
    const std::vector<Entry>& selected = std::get<std::vector<Entry>>(selection);
    const std::optional<QString> query = ShellSessions::trimmedStringArgument(input, "query");
    if (!query) {
        // One selected integration is enough to list its tools, whether it was asked for or is the
        // only one in the chat. With several and no query there is nothing to go by, so the call
        // fails.
        if (selected.size() == 1)
            return PackToolOutcome::plain(true, toolListing(selected.front()));
        return PackToolOutcome::failure(
            QStringLiteral("Give query, what you want to do, or integration to list its tools. ")
            + integrationsSentence(entries));
    }
    const std::vector<ToolHit> hits = findTools(*query, selected, searchLimit(input, defaultSearchMatchCount));
    // Finding nothing is a completed search, not a failure. The integrations named are all of the
    // chat's, even when the search was narrowed to one, so that the model can look elsewhere.
    if (hits.empty()) {
        return PackToolOutcome::plain(true, QStringLiteral("No integration tool matches ") + quoted(*query)
                                                + QStringLiteral(". Try other words, or list an integration's tools "
                                                                 "by giving its id alone. ")
                                                + integrationsSentence(entries));
    }
    QStringList parts{QString::number(hits.size()) + (hits.size() == 1 ? QStringLiteral(" tool") : QStringLiteral(" tools"))
                      + QStringLiteral(" for ") + quoted(*query) + u':'};
    for (const ToolHit& hit : hits)
        parts.append(foundToolText(hit.name, *hit.tool, *hit.entry));
    return PackToolOutcome::plain(true, parts.join(QStringLiteral("\n\n")));
}

// Unlike search, this needs a query even when a single integration is selected: nothing is loaded
// merely because its integration was named.
PackToolOutcome searchAndLoad(const duzudevi::Json& input, const std::vector<Entry>& entries)
{
    const auto selection = selectEntries(input, entries);
    if (const auto* refusal = std::get_if<SearchRefusal>(&selection))
        return refusal->outcome;
    const std::optional<QString> query = ShellSessions::trimmedStringArgument(input, "query");
    if (!query) {
        return PackToolOutcome::failure(
            QStringLiteral("Give query: what you want to do, or the names of the tools to load. ")
            + integrationsSentence(entries));
    }
    // Differs from the plain search only in the default limit. The selection is passed by
    // reference and kept in a local, which the hits rely on below.
    const std::vector<ToolHit> hits =
        findTools(*query, std::get<std::vector<Entry>>(selection), searchLimit(input, defaultLoadCount));
    if (hits.empty()) {
        return PackToolOutcome::plain(true, QStringLiteral("No integration tool matches ") + quoted(*query)
                                                + QStringLiteral(". Try other words, or the names INTEGRATIONS "
                                                                 "lists. ")
                                                + integrationsSentence(entries));
    }
    // Starts with an empty message, which is filled in after the loop. The loop gathers the bare
    // names for loadedToolNames and, beside them, the readable list for the message, so both keep
    // the order of the hits.
    PackToolOutcome outcome = PackToolOutcome::plain(true, QString());
    QStringList loaded;
    for (const ToolHit& hit : hits) {
        outcome.loadedToolNames.append(hit.name);
        loaded.append(hit.name + QStringLiteral(" (") + hit.entry->integration.name + QStringLiteral(": ")
                      + hit.tool->displayTitle() + u')');
    }
    outcome.message = QStringLiteral("Loaded ") + loaded.join(QStringLiteral(", ")) + u'.';
    return outcome;
}

} // namespace vosk::IntegrationTools
