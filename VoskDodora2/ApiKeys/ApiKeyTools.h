#pragma once

#include "Foundation/CancellationToken.h"
#include "Json/Json.h"
#include "Packs/PackToolOutcome.h"
#include "Storage/AgentScope.h"
#include "Tools/AgentTool.h"

#include <QCoroTask>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

// The tools that register and list an app's API keys. Not part of the
// application yet: they are not offered and a call answers "Unknown tool <name>.".
namespace vosk::ApiKeyTools {

// "set_api_key", "list_api_keys".
const QSet<QString>& toolNames();
std::optional<duzudevi::Json> registerDefinition(const QStringList& repositories);
std::optional<duzudevi::Json> listDefinition(const QStringList& repositories);
std::optional<QString> progressLine(const duzudevi::AgentTool& call, bool finished);
QCoro::Task<PackToolOutcome> execute(duzudevi::AgentTool call, duzudevi::AgentScope scope,
                                     duzudevi::CancellationToken cancellation);

} // namespace vosk::ApiKeyTools
