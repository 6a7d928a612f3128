#pragma once

#include "Json/Json.h"
#include "Storage/AgentScope.h"
#include "Tools/AgentTool.h"

#include <QString>
#include <QStringList>
#include <optional>

// The set_repo_type tool: the agent tags a repository as an iOS app, a web
// app or a game, which decides the packs that serve it from the next round.
namespace vosk::SetRepoType {

struct Answer {
    bool success = false;
    QString message;
};

// The definition for the repositories the chat reaches, by key.
duzudevi::Json definition(const QStringList& repositoryKeys);
// Checks the call, saves the tag and says what the next round brings.
Answer run(const duzudevi::Json& parameters, const duzudevi::AgentScope& scope);
QString statusLine(const duzudevi::AgentTool& call, bool finished);

} // namespace vosk::SetRepoType
