#pragma once

#include "Json/Json.h"
#include "Core/Probes/RepositoryProbe.h"
#include "Core/Repositories/ScopedRepository.h"
#include "Core/ToolResults/PackToolOutcome.h"
#include "Storage/AgentScope.h"

#include <QString>
#include <variant>

// The game repository a game tool's call names, as the chat reaches and
// probes it.
namespace vosk::GameRepository {

struct Resolved {
    ScopedRepository repository;
    RepositoryProbe probe;
    // The repository folder's last component: how the refusals name it.
    QString name;
};

// The repository the call's "repository" argument names, when it is tagged
// as a game; else the resolution's refusal or "<name> is not tagged as a game.".
std::variant<Resolved, PackToolOutcome> resolve(const duzudevi::Json& parameters, const duzudevi::AgentScope& scope);

// The same, when the repository is also the Game template of its engine;
// else a refusal that says why it is not.
std::variant<Resolved, PackToolOutcome> resolveTemplate(const duzudevi::Json& parameters,
                                                        const duzudevi::AgentScope& scope);

} // namespace vosk::GameRepository
