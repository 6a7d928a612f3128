/*
 * Joins a stored integration with its catalog into an Entry, the set of tools the model may see
 * under agent-facing names, and answers questions about it. Entry::make does the work: it filters
 * and sorts the tools and has their names made from the slug. entries builds one for each
 * integration that is on in a project, while resolve goes the other way, from an agent-facing name
 * back to the integration and tool. The deferred tool groups are then written from finished
 * entries, with input schemas taken from the cache.
 */
#include "Core/Integrations/AgentTools/IntegrationEntry.h"

#include "Core/Integrations/AgentTools/IntegrationSchemaCache.h"
#include "Core/Integrations/AgentTools/ResourceToolDefinitions.h"
#include "Integrations/IntegrationNames.h"
#include "Integrations/IntegrationStore.h"
#include "Text/PlainTextOrder.h"

#include <algorithm>

namespace vosk::IntegrationTools {

namespace {

using duzudevi::CatalogTool;
using duzudevi::DeviceIntegrationKind;
using duzudevi::Integration;

// A tool that states no visibility is shown. One that states it must list "model", so an empty
// list hides the tool.
bool isShownToModel(const CatalogTool& tool)
{
    return !tool.visibility || tool.visibility->contains(QStringLiteral("model"));
}

bool holdsToolNamed(const std::vector<CatalogTool>& tools, const QString& name)
{
    return std::any_of(tools.begin(), tools.end(), [&name](const CatalogTool& tool) { return tool.name == name; });
}

// Folds a missing text and a blank one into none, so that callers have a single case to test
// before they add a separator.
std::optional<QString> nonBlankTrimmed(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

} // namespace

QString deviceSummary(DeviceIntegrationKind kind)
{
    switch (kind) {
    case DeviceIntegrationKind::calendar:
        return QStringLiteral("Find your events, and add, change or delete them.");
    case DeviceIntegrationKind::reminders:
        return QStringLiteral("Find your reminders, and add, change or complete them.");
    case DeviceIntegrationKind::contacts:
        return QStringLiteral("Find your contacts, and add or change them.");
    case DeviceIntegrationKind::photos:
        return QStringLiteral("Find your photos and videos, look at them and copy them into projects, and save "
                              "pictures to your library.");
    case DeviceIntegrationKind::maps:
        return QStringLiteral("Find where you are, search for places and get directions.");
    }
    // Reached just for a value outside the enumerators, since each case above returns.
    return {};
}

std::optional<Entry> Entry::make(const Integration& integration, duzudevi::IntegrationStore& store)
{
    std::optional<duzudevi::IntegrationCatalog> catalog = store.catalog(integration);
    if (!catalog)
        return std::nullopt;
    // The last three members, tools, names and resourceToolNames, start empty and are filled below
    // in that dependence: names can be made once the tools are final.
    Entry entry{integration, std::move(*catalog), {}, {}, {}};
    std::vector<CatalogTool> tools;
    // Copied, not moved, because entry.catalog keeps its whole list, hidden tools included.
    std::copy_if(entry.catalog.tools.begin(), entry.catalog.tools.end(), std::back_inserter(tools), isShownToModel);
    if (entry.catalog.supportsResources.value_or(false)) {
        for (CatalogTool& resourceTool : resourceToolDefinitions(integration.name)) {
            // The integration's own tool wins over a resource tool of the same name. The test runs
            // against the visible tools gathered so far, so a hidden tool does not count.
            if (holdsToolNamed(tools, resourceTool.name))
                continue;
            // The name has to be noted before the next line moves the tool away and may leave its
            // name empty.
            entry.resourceToolNames.insert(resourceTool.name);
            tools.push_back(std::move(resourceTool));
        }
    }
    entry.tools = duzudevi::PlainTextOrder::sortedBy(std::move(tools), [](const CatalogTool& tool) { return tool.name; });
    QStringList ownNames;
    ownNames.reserve(qsizetype(entry.tools.size()));
    for (const CatalogTool& tool : entry.tools)
        ownNames.append(tool.name);
    // The names are asked for in the sorted order of the tools, so the order in which the catalog
    // lists them has no effect on the result.
    entry.names = duzudevi::IntegrationNames::toolNames(integration.slug, ownNames);
    return entry;
}

// The kind of the integration decides first: an HTTP API is described by its address and a device
// kind by fixed text. The catalog's server description is the last resort, and it may itself be
// none.
std::optional<QString> Entry::summary() const
{
    if (const duzudevi::HTTPAPI* api = integration.kind.httpAPI())
        return QStringLiteral("An HTTP API at ") + api->baseURL.toString(QUrl::FullyEncoded) + u'.';
    if (const std::optional<DeviceIntegrationKind> device = integration.kind.deviceKind())
        return deviceSummary(*device);
    if (!catalog.server)
        return std::nullopt;
    return catalog.server->description;
}

std::optional<QString> Entry::shownSummary() const
{
    return nonBlankTrimmed(summary());
}

std::vector<Entry> entries(const std::optional<QString>& projectFolder, duzudevi::IntegrationStore& store,
                           const std::optional<QString>& stateRoot)
{
    std::vector<Entry> made;
    for (const Integration& integration : store.integrationsOn(projectFolder, stateRoot)) {
        // An integration that is on but has no catalog is left out, so the result can be shorter
        // than the store's list.
        if (std::optional<Entry> entry = Entry::make(integration, store))
            made.push_back(std::move(*entry));
    }
    return duzudevi::PlainTextOrder::sortedBy(std::move(made), [](const Entry& entry) { return entry.integration.slug; });
}

// The pointer leads into entry.tools, so it holds just as long as the entry lives and its tools
// are not changed.
const CatalogTool* toolNamed(const Entry& entry, const QString& agentFacingName)
{
    // The map is keyed by the tool's own name, so the agent-facing name has to be searched for
    // among the values.
    const auto pair = std::find_if(entry.names.begin(), entry.names.end(),
                                   [&agentFacingName](const auto& named) { return named.second == agentFacingName; });
    if (pair == entry.names.end())
        return nullptr;
    const auto tool = std::find_if(entry.tools.begin(), entry.tools.end(),
                                   [&pair](const CatalogTool& candidate) { return candidate.name == pair->first; });
    return tool == entry.tools.end() ? nullptr : &*tool;
}

std::optional<ResolvedTool> resolve(const QString& agentFacingName, duzudevi::IntegrationStore& store)
{
    // The list is copied out and the lock released first, because Entry::make below turns to the
    // store itself.
    const std::vector<Integration> stored =
        store.withLock([](duzudevi::IntegrationStore::Locked& locked) { return locked.integrations(); });
    for (const Integration& integration : stored) {
        // The prefix rules out most integrations before an entry is built for them. A match does
        // not settle it: slugs "a" and "a__b" would both fit "a__b__c", so the loop goes on until
        // an entry really holds the name.
        if (!agentFacingName.startsWith(integration.slug + QStringLiteral("__")))
            continue;
        const std::optional<Entry> entry = Entry::make(integration, store);
        if (!entry)
            continue;
        if (const CatalogTool* tool = toolNamed(*entry, agentFacingName))
            return ResolvedTool{integration, *tool};
    }
    return std::nullopt;
}

bool isReadOnly(const CatalogTool& tool)
{
    return tool.annotations && tool.annotations->readOnlyHint.value_or(false);
}

std::vector<duzudevi::DeferredToolGroup> deferredToolGroups(const std::vector<Entry>& entries,
                                                            IntegrationSchemaCache& schemas)
{
    std::vector<duzudevi::DeferredToolGroup> groups;
    groups.reserve(entries.size());
    for (const Entry& entry : entries)
        groups.push_back(deferredToolGroup(entry, schemas));
    return groups;
}

duzudevi::DeferredToolGroup deferredToolGroup(const Entry& entry, IntegrationSchemaCache& schemas)
{
    duzudevi::DeferredToolGroup group;
    group.name = entry.integration.slug;
    group.description = entry.integration.name;
    if (const std::optional<QString> summary = entry.shownSummary())
        group.description += QStringLiteral(": ") + *summary;
    // The schemas are read by the tool's index below, so they must come back in the order of
    // entry.tools, one for each tool.
    const std::vector<std::shared_ptr<const duzudevi::WrittenInputSchema>> inputSchemas
        = schemas.modelInputSchemas(entry.integration.id, entry.tools);
    group.tools.reserve(entry.tools.size());
    for (std::size_t index = 0; index < entry.tools.size(); ++index) {
        const CatalogTool& tool = entry.tools[index];
        // A tool without an agent-facing name is skipped, while the index still moves on and keeps
        // tools and schemas in step.
        if (const auto named = entry.names.find(tool.name); named != entry.names.end())
            group.tools.emplace_back(named->second, deferredToolDescription(tool, entry), inputSchemas[index]);
    }
    return group;
}

// For integration "Notes" and a reading tool titled "Find page" this gives "Notes: Find page (only
// reads).", then a blank line and the tool's own description if it has one.
QString deferredToolDescription(const CatalogTool& tool, const Entry& entry)
{
    QString description = entry.integration.name + QStringLiteral(": ") + tool.displayTitle();
    if (isReadOnly(tool))
        description += QStringLiteral(" (only reads)");
    description += u'.';
    if (const std::optional<QString> own = nonBlankTrimmed(tool.description))
        description += QStringLiteral("\n\n") + *own;
    return description;
}

} // namespace vosk::IntegrationTools
