#pragma once

#include "Core/Integrations/AgentTools/IntegrationEntry.h"
#include "Core/ToolResults/PackToolOutcome.h"
#include "Json/Json.h"

#include <QString>

#include <variant>
#include <vector>

// The handlers of search_integration_tools and tool_search over the entries
// of a chat's on integrations.
namespace vosk::IntegrationTools {

// A finished failure that a handler returns unchanged.
struct SearchRefusal {
    PackToolOutcome outcome;

    bool operator==(const SearchRefusal&) const = default;
};

// A found tool. The pointers point into the entries that were searched.
struct ToolHit {
    QString name;
    const Entry* entry = nullptr;
    const duzudevi::CatalogTool* tool = nullptr;
};

// The most tools one search answers with, beyond the names the query lists.
inline constexpr qint64 searchLimitCap = 50;

// search_integration_tools: the found tools with their input schemas, or one
// integration's tool list when no query is given.
PackToolOutcome search(const duzudevi::Json& input, const std::vector<Entry>& entries);
// tool_search: the found tools are loaded into the agent's tool list.
PackToolOutcome searchAndLoad(const duzudevi::Json& input, const std::vector<Entry>& entries);

// All entries, or the one the "integration" argument names (by slug, else by
// name ignoring case).
std::variant<std::vector<Entry>, SearchRefusal> selectEntries(const duzudevi::Json& input,
                                                              const std::vector<Entry>& entries);
// The "limit" argument: the default when absent, else between 1 and searchLimitCap.
qint64 searchLimit(const duzudevi::Json& input, qint64 defaultLimit);
// Builds the index over the entries' tools and maps the found documents back.
std::vector<ToolHit> findTools(const QString& query, const std::vector<Entry>& entries, qint64 limit);

} // namespace vosk::IntegrationTools
