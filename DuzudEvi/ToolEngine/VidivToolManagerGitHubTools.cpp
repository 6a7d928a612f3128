// The entry of the GitHub tools: the repository a call acts on, the tool
// that runs on it, one more run after a sign-in the call needed, and the
// result the model reads.
#include "ToolEngine/VidivToolManager.h"

#include "Foundation/UserFacingError.h"
#include "ToolEngine/GitHubSignInRetry.h"
#include "ToolEngine/GitHubToolError.h"

namespace duzudevi {

namespace {

// One attempt of the call. github_pr and github_checks choose their
// repository afresh on every attempt, so a retry after a sign-in sees the
// repository as it is then.
QCoro::Task<QString> gitHubToolAttempt(ToolType tool, Json parameters, AgentScope scope,
                                       CancellationToken cancellation)
{
    if (tool == ToolType::githubRepo)
        co_return co_await VidivToolManager::githubRepo(parameters, scope, cancellation);
    const QString repository = VidivToolManager::chooseRepository(parameters, scope, false);
    const GitRemoteLimits limits{scope.searchRoots(), cancellation};
    if (tool == ToolType::githubPR)
        co_return co_await VidivToolManager::githubPR(parameters, repository, limits);
    co_return co_await VidivToolManager::githubChecks(parameters, repository, limits);
}

bool isGitHubTool(ToolType tool)
{
    return tool == ToolType::githubPR || tool == ToolType::githubChecks || tool == ToolType::githubRepo;
}

} // namespace

QCoro::Task<ToolExecutionResult> VidivToolManager::runGitHubTool(ToolType tool, Json parameters, AgentScope scope,
                                                                 CancellationToken cancellation)
{
    const QString name = toolWireName(tool);
    QString answer;
    std::optional<QString> failure;
    try {
        if (!isGitHubTool(tool))
            throw GitHubToolError(name + QStringLiteral(" is not a GitHub tool."));
        std::function<QCoro::Task<QString>()> attempt = [tool, parameters, scope, cancellation] {
            return gitHubToolAttempt(tool, parameters, scope, cancellation);
        };
        answer = co_await withGitHubSignIn(attempt, cancellation);
    } catch (const std::exception& error) {
        failure = UserFacingError::descriptionOf(error);
    }
    if (!failure)
        co_return ToolExecutionResult::text(name, true, capToolOutput(answer));

    m_logger->log(VidivLogLevel::info, QStringLiteral("GitHub tool failed"),
                  {{QStringLiteral("action"), QStringLiteral("tool_") + name},
                   {QStringLiteral("tool"), name},
                   {QStringLiteral("error"), *failure}});
    co_return ToolExecutionResult::text(name, false, *failure);
}

} // namespace duzudevi
