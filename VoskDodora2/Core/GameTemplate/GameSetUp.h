#pragma once

#include "Json/Json.h"
#include "Core/ToolResults/PackToolOutcome.h"
#include "Storage/AgentScope.h"

#include <QCoroTask>
#include <QStringList>

// create_game: an empty game repository set up as the Game template of one
// engine, its files committed as the repository's first commit.
namespace vosk::GameSetUp {

inline const QString toolName = QStringLiteral("create_game");

// The definition offered for the empty game repositories with these keys.
duzudevi::Json definition(const QStringList& emptyRepositories);

// Writes the engine's template into the repository the call names, when it
// is an empty game repository; every refusal and failure is a failed outcome.
QCoro::Task<PackToolOutcome> setUpTemplate(duzudevi::Json parameters, duzudevi::AgentScope scope);

} // namespace vosk::GameSetUp
