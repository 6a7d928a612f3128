#pragma once

#include "WireFormats/ToolLoading.h"
#include "Json/Json.h"

#include <QString>

#include <vector>

namespace vosk::IntegrationTools {

// The agent reaches the connected services through a few tools of its own;
// these are their definitions exactly as the model sees them.

inline const QString searchToolName = QStringLiteral("search_integration_tools");
inline const QString callToolName = QStringLiteral("call_integration_tool");
inline const QString readOutputToolName = QStringLiteral("read_integration_output");
inline const QString addIntegrationToolName = QStringLiteral("add_integration");
// The agent library's own on-demand search bears this name; the loading form
// of the integration search takes it over.
inline const QString loadingSearchName = QStringLiteral("tool_search");

// The defaults the descriptions promise, which the handlers apply.
inline constexpr int defaultSearchMatchCount = 5;
inline constexpr int defaultLoadCount = 5;
inline constexpr int outputPageSize = 2000;

duzudevi::Json searchDefinition();
duzudevi::Json callDefinition();
// The page size is written in the person's locale ("2,000" in English).
duzudevi::Json readOutputDefinition();
duzudevi::Json searchAndLoadDefinition();

// On demand: "tool_search" and "read_integration_output"; up front:
// "search_integration_tools", "call_integration_tool" and "read_integration_output".
std::vector<duzudevi::Json> metaToolDefinitions(duzudevi::ToolLoading loading);

} // namespace vosk::IntegrationTools
