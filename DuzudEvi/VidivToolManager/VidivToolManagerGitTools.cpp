// The entry of the git tools: the repository a call acts on, the tool that
// runs on it, and the result the model reads.
#include "VidivToolManager/VidivToolManager.h"

#include "AgentLoop/CompletedToolRecords.h"
#include "Foundation/UserFacingError.h"
#include "VidivToolManager/GitToolInputError.h"
#include "VidivToolManager/ToolRepositoryError.h"

namespace duzudevi {

namespace {

// The tool's own operation on the chosen repository: its answer, or the
// failure the model reads.
QCoro::Task<QString> gitToolOperation(ToolType tool, Json parameters, QString repository)
{
    switch (tool) {
    case ToolType::gitStatus:
        co_return co_await VidivToolManager::gitStatus(repository);
    case ToolType::gitDiff:
        co_return co_await VidivToolManager::gitDiff(parameters, repository);
    case ToolType::gitLog:
        co_return co_await VidivToolManager::gitLog(parameters, repository);
    case ToolType::gitShow:
        co_return co_await VidivToolManager::gitShow(parameters, repository);
    case ToolType::gitInit:
    case ToolType::gitCommit:
    case ToolType::gitBranch:
    case ToolType::gitRestore:
    case ToolType::gitMerge:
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
        answer = co_await gitToolOperation(tool, parameters, repository);
    } catch (const std::exception& error) {
        failure = UserFacingError::descriptionOf(error);
    }
    if (failure)
        co_return ToolExecutionResult::text(name, false, *failure);
    co_return ToolExecutionResult::text(name, true, answer);
}

} // namespace duzudevi
