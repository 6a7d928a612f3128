// The entry of the git tools: the repository a call acts on, the tool that
// runs on it, and the result the model reads.
#include "VidivToolManager/VidivToolManager.h"

#include "AgentLoop/CompletedToolRecords.h"
#include "Foundation/UserFacingError.h"
#include "Git/GitManagerCreation.h"
#include "VidivToolManager/GitToolInputError.h"
#include "VidivToolManager/ToolRepositoryError.h"

namespace duzudevi {

namespace {

// git_init's step: the folder made a repository, named as the chat shows it.
QCoro::Task<QString> initializedRepository(QString folder, AgentScope scope)
{
    co_await GitManager::initRepository(folder);
    const QString shown = scope.displayPath(folder);
    const QString where = shown == QStringLiteral(".") ? QString() : QStringLiteral(" in ") + shown;
    co_return QStringLiteral("Initialized an empty git repository") + where
        + QStringLiteral(" on branch main. Nothing is committed yet.");
}

// The tool's own operation on the chosen repository: its answer, or the
// failure the model reads.
QCoro::Task<QString> gitToolOperation(ToolType tool, Json parameters, QString repository, AgentScope scope)
{
    switch (tool) {
    case ToolType::gitInit:
        co_return co_await initializedRepository(repository, scope);
    case ToolType::gitStatus:
        co_return co_await VidivToolManager::gitStatus(repository);
    case ToolType::gitDiff:
        co_return co_await VidivToolManager::gitDiff(parameters, repository);
    case ToolType::gitLog:
        co_return co_await VidivToolManager::gitLog(parameters, repository);
    case ToolType::gitShow:
        co_return co_await VidivToolManager::gitShow(parameters, repository);
    case ToolType::gitCommit:
        co_return co_await VidivToolManager::gitCommit(parameters, repository);
    case ToolType::gitBranch:
        co_return co_await VidivToolManager::gitBranch(parameters, repository);
    case ToolType::gitRestore:
        co_return co_await VidivToolManager::gitRestore(parameters, repository);
    case ToolType::gitMerge:
        co_return co_await VidivToolManager::gitMerge(parameters, repository);
    case ToolType::gitRemote:
    case ToolType::gitFetch:
    case ToolType::gitPull:
    case ToolType::gitPush:
        // Not offered by this build: answered as any tool the model was not given.
        throw UserFacingError(CompletedToolRecords::unavailableToolMessage(toolWireName(tool)),
                              QStringLiteral("tool_unavailable"));
    default:
        throw GitToolInputError(toolWireName(tool) + QStringLiteral(" is not a git tool."));
    }
}

} // namespace

QCoro::Task<ToolExecutionResult> VidivToolManager::runGitTool(ToolType tool, Json parameters, AgentScope scope)
{
    const QString name = toolWireName(tool);
    if (tool == ToolType::gitStatus && !repositoryArgument(parameters)) {
        const ScopeLayout layout(scope);
        if (layout.repositories().size() > 1) {
            const QString everyStatus = co_await gitStatusOfEveryRepository(layout.repositories());
            co_return ToolExecutionResult::text(name, true, everyStatus);
        }
    }

    QString repository;
    std::optional<QString> refusal;
    try {
        repository = chooseRepository(parameters, scope, tool == ToolType::gitInit);
    } catch (const ToolRepositoryError& error) {
        refusal = error.description();
    }
    if (refusal)
        co_return ToolExecutionResult::text(name, false, *refusal);

    // Where the remote tools join in: they read GitHub's sign-in count here,
    // before their first attempt, and retry once in the failure branch below
    // when the failure came from a missing sign-in.
    QString answer;
    std::optional<QString> failure;
    try {
        answer = co_await gitToolOperation(tool, parameters, repository, scope);
    } catch (const std::exception& error) {
        failure = UserFacingError::descriptionOf(error);
    }
    if (failure)
        co_return ToolExecutionResult::text(name, false, *failure);
    co_return ToolExecutionResult::text(name, true, answer);
}

} // namespace duzudevi
