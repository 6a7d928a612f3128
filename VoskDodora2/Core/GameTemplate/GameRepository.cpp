/*
 * Finds the repository a tool call means and checks what it is before a game tool works on it.
 * resolve turns the arguments into a scoped repository and probes it; resolveTemplate builds on
 * that and also asks for the template. Both hand back either the repository with its probe or a
 * finished refusal.
 */
#include "Core/GameTemplate/GameRepository.h"

#include "Core/Probes/ProjectProbe.h"
#include "Core/ToolResults/ToolFailure.h"
#include "Foundation/Paths.h"

namespace vosk::GameRepository {
namespace {

// Meant for a probe without the template; for a complete one the list of missing files would have
// nothing to name.
QString notTemplateReason(const RepositoryProbe& probe)
{
    if (!probe.gameEngine)
        return QStringLiteral("its game.json does not name Phaser or Three.js");
    return QStringLiteral("it is missing ")
        + RepositoryProbe::missingTemplateFiles(probe.url, probe.gameEngine).join(QStringLiteral(", "));
}

} // namespace

std::variant<Resolved, PackToolOutcome> resolve(const duzudevi::Json& parameters, const duzudevi::AgentScope& scope)
{
    ScopedRepository repository;
    try {
        repository = ScopedRepository::resolve(parameters, scope, QStringLiteral("a game"));
    } catch (const ToolFailure& failure) {
        return failure.outcome();
    }
    const QString name = duzudevi::Paths::lastComponent(repository.url);
    const std::optional<RepositoryProbe> probe = ProjectProbe::make(scope).repository(repository.key, repository.url);
    // A repository that gives no probe gets the same refusal as one of another type.
    if (!probe || probe->type != RepoType::game)
        return PackToolOutcome::failure(name + QStringLiteral(" is not tagged as a game."));
    return Resolved{repository, *probe, name};
}

std::variant<Resolved, PackToolOutcome> resolveTemplate(const duzudevi::Json& parameters,
                                                        const duzudevi::AgentScope& scope)
{
    std::variant<Resolved, PackToolOutcome> game = resolve(parameters, scope);
    const Resolved* resolved = std::get_if<Resolved>(&game);
    // A refusal from resolve passes through unchanged, so the first reason found is the one
    // reported.
    if (!resolved || resolved->probe.hasGameTemplate)
        return game;
    return PackToolOutcome::failure(resolved->name + QStringLiteral(" is not the Game template (")
                                    + notTemplateReason(resolved->probe)
                                    + QStringLiteral("), so the template's tools do not apply to it."));
}

} // namespace vosk::GameRepository
