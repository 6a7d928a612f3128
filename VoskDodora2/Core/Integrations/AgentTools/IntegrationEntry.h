#pragma once

#include "WireFormats/DeferredToolGroup.h"
#include "Integrations/CatalogTool.h"
#include "Integrations/DeviceIntegrationKind.h"
#include "Integrations/Integration.h"
#include "Integrations/IntegrationCatalog.h"

#include <QSet>
#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace duzudevi {
class IntegrationStore;
}

namespace vosk::IntegrationTools {

class IntegrationSchemaCache;

// One integration that is on in a chat's project, as the agent sees it.
// Computed afresh from the store whenever it is needed; never stored.
struct Entry {
    duzudevi::Integration integration;
    // As the store gave it, tools hidden from the model included.
    duzudevi::IntegrationCatalog catalog;
    // The tools the model may see, resource tools added, sorted by name.
    std::vector<duzudevi::CatalogTool> tools;
    // A tool's own name to its agent-facing name.
    std::map<QString, QString> names;
    // Own names of the resource tools this entry added.
    QSet<QString> resourceToolNames;

    bool operator==(const Entry&) const = default;

    // None when the store holds no catalog for the integration.
    static std::optional<Entry> make(const duzudevi::Integration& integration, duzudevi::IntegrationStore& store);
    // The integration's one-line description, untrimmed; none when it has none.
    std::optional<QString> summary() const;
    // The summary trimmed of blanks and line breaks at both ends; none when
    // that leaves nothing.
    std::optional<QString> shownSummary() const;
};

// The tool and its integration that an agent-facing name stands for.
struct ResolvedTool {
    duzudevi::Integration integration;
    duzudevi::CatalogTool tool;
};

// The one-line description of one of this computer's data kinds.
QString deviceSummary(duzudevi::DeviceIntegrationKind kind);

// The entries of the integrations that are on in the project, sorted by slug.
std::vector<Entry> entries(const std::optional<QString>& projectFolder, duzudevi::IntegrationStore& store,
                           const std::optional<QString>& stateRoot = std::nullopt);

// The entry's tool of that agent-facing name (letter case counts), or none.
const duzudevi::CatalogTool* toolNamed(const Entry& entry, const QString& agentFacingName);

// Among all stored integrations, on or off, in any project.
std::optional<ResolvedTool> resolve(const QString& agentFacingName, duzudevi::IntegrationStore& store);

// Only a present readOnlyHint of true counts.
bool isReadOnly(const duzudevi::CatalogTool& tool);

// The tools' input schemas come normalised from the cache.
std::vector<duzudevi::DeferredToolGroup> deferredToolGroups(const std::vector<Entry>& entries,
                                                            IntegrationSchemaCache& schemas);
duzudevi::DeferredToolGroup deferredToolGroup(const Entry& entry, IntegrationSchemaCache& schemas);
QString deferredToolDescription(const duzudevi::CatalogTool& tool, const Entry& entry);

} // namespace vosk::IntegrationTools
