#pragma once

#include "Json/Json.h"
#include "WireFormats/DeferredToolGroup.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace duzudevi {

// The wire forms of on-demand tool loading. Deferred tools reach the model in
// two ways: the Anthropic Messages format lists them with "defer_loading" and
// answers a search with "tool_reference" items; the OpenAI Responses format has
// a client "tool_search" tool answered by "tool_search_output" items.
//
// Definitions, messages and blocks are the agent loop's provider-neutral
// dictionaries. Values of an unexpected shape are skipped, never an error.
namespace DeferredTools {

inline const QString toolName = QStringLiteral("tool_search");

// The text names of all tools of the groups.
QSet<QString> deferredToolNames(const std::vector<DeferredToolGroup>& groups);

// Without an allowed set the groups as they are; with one, each group keeps
// only the allowed tools, and a group left empty is dropped.
std::vector<DeferredToolGroup> limitGroups(const std::vector<DeferredToolGroup>& groups,
                                           const std::optional<QSet<QString>>& allowedNames);

// The names that earlier search results referenced (Messages form), each once, first seen first.
QStringList referencedToolNames(const std::vector<Json>& messages);

// The "tools" of a Messages request that loads on demand: the up-front
// definitions, then every deferred tool not yet listed, then a stub for each
// referenced tool that is no longer offered, so earlier references stay valid.
std::vector<Json> messagesTools(const std::vector<Json>& upFrontDefinitions,
                                const std::vector<DeferredToolGroup>& groups, const QStringList& referencedNames);

// Sorts by "name" in code-point order; a definition without a text name sorts as "".
void sortByName(std::vector<Json>& definitions);

// The "tool_search" definition in its Responses form.
Json responsesToolSearchTool(const Json& definition);

// Whether a message holds a Responses tool-search call or output of an earlier round.
bool hasToolSearchItems(const std::vector<Json>& messages);

// The Responses search tool for a request with nothing left to load, which
// keeps earlier search items valid.
Json emptyToolSearchTool();

// One "tool_reference" item per distinct name; none (not an empty list) without names.
std::optional<Json> toolReferences(const QStringList& names);

// The Responses "tool_search_output" item that answers a search call with
// the loaded tools, grouped into one namespace per group name.
Json toolSearchOutput(const QString& callID, const QStringList& names, const std::vector<DeferredToolGroup>& groups);

} // namespace DeferredTools
} // namespace duzudevi
