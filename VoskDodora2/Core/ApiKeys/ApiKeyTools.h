#pragma once

#include "Foundation/CancellationToken.h"
#include "Core/ToolResults/PackToolOutcome.h"
#include "Storage/AgentScope.h"
#include "Tools/AgentTool.h"
#include "Json/Json.h"

#include <QCoroTask>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

// The agent's tools over an app's API keys: set_api_key registers a key the
// app's code reads, so the person can enter its value (the agent never sees
// it), and list_api_keys lists the registered keys, whether each has a value
// and how the code reads it. Apps are iOS apps with the template's key
// manager and web apps with a server (a Dockerfile at their top level).
namespace vosk::ApiKeyTools {

// "set_api_key", "list_api_keys".
const QSet<QString>& toolNames();
// The repository choices are the keys of the repositories the packs asked
// the tools for ("." for the project's own).
std::optional<duzudevi::Json> registerDefinition(const QStringList& repositories);
std::optional<duzudevi::Json> listDefinition(const QStringList& repositories);
// The status line of a running or finished call; none for other tools.
std::optional<QString> progressLine(const duzudevi::AgentTool& call, bool finished);
// "set_api_key" registers; any other name lists. Never throws.
QCoro::Task<PackToolOutcome> execute(
    duzudevi::AgentTool call, duzudevi::AgentScope scope, duzudevi::CancellationToken cancellation);

} // namespace vosk::ApiKeyTools
