// The entry of the git tools: the repository a call acts on, the tool that
// runs on it, and the result the model reads.
#include "ToolEngine/VidivToolManager.h"

#include "Foundation/UserFacingError.h"
#include "Git/GitManagerCreation.h"
#include "ToolEngine/GitHubSignInRetry.h"
#include "ToolEngine/GitToolInputError.h"
#include "ToolEngine/ToolRepositoryError.h"

namespace duzudevi {

namespace {

// The tools that talk to a remote and may need the person's GitHub sign-in.
bool transfersWithRemote(ToolType tool)
{
    return tool == ToolType::gitFetch || tool == ToolType::gitPull || tool == ToolType::gitPush;
}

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
// failure the model reads. The limits are the chat's: the folders it may
// write, and the call's cancellation.
QCoro::Task<QString> gitToolOperation(ToolType tool, Json parameters, QString repository, AgentScope scope,
                                      GitRemoteLimits limits)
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
        co_return co_await VidivToolManager::gitRemote(parameters, repository, limits.writableFolders);
    case ToolType::gitFetch:
        co_return co_await VidivToolManager::gitFetch(parameters, repository, limits);
    case ToolType::gitPull:
        co_return co_await VidivToolManager::gitPull(parameters, repository, limits);
    case ToolType::gitPush:
        co_return co_await VidivToolManager::gitPush(parameters, repository, limits);
    default:
        throw GitToolInputError(toolWireName(tool) + QStringLiteral(" is not a git tool."));
    }
}

} // namespace

QCoro::Task<ToolExecutionResult> VidivToolManager::runGitTool(ToolType tool, Json parameters, AgentScope scope,
                                                              CancellationToken cancellation)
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

    // A remote that is a folder on this computer must lie where the chat may
    // write: its project folders and its scratchpad.
    const GitRemoteLimits limits{scope.searchRoots(), cancellation};
    std::function<QCoro::Task<QString>()> operation = [tool, parameters, repository, scope, limits] {
        return gitToolOperation(tool, parameters, repository, scope, limits);
    };
    QString answer;
    std::optional<QString> failure;
    try {
        if (transfersWithRemote(tool))
            answer = co_await withGitHubSignIn(operation, cancellation);
        else
            answer = co_await operation();
    } catch (const std::exception& error) {
        failure = UserFacingError::descriptionOf(error);
    }
    if (failure)
        co_return ToolExecutionResult::text(name, false, *failure);
    co_return ToolExecutionResult::text(name, true, answer);
}

} // namespace duzudevi
