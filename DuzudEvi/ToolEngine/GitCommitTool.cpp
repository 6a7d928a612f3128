// git_commit: stages and commits, or concludes a merge, and answers with
// git's own first line and the diffstat.
#include "ToolEngine/VidivToolManager.h"

#include "Git/GitManagerChanges.h"
#include "Json/UntypedJson.h"
#include "ToolEngine/GitToolInputError.h"

namespace duzudevi {

namespace {

QString commitMessage(const Json& parameters)
{
    const Json* value = UntypedJson::member(parameters, "message");
    if (!value || !value->is_string())
        throw GitToolInputError(QStringLiteral("Missing required parameter: message"));
    const QString message = UntypedJson::text(*value).trimmed();
    if (message.isEmpty())
        throw GitToolInputError(QStringLiteral("The commit message is empty."));
    return message;
}

QString commitAnswer(const GitCommitResult& result)
{
    const GitCommitInfo& commit = result.commit;
    QString answer = QStringLiteral("[") + result.branch.value_or(QStringLiteral("detached HEAD"));
    if (commit.parentCount == 0)
        answer += QStringLiteral(" (root-commit)");
    return answer + QStringLiteral(" ") + commit.shortSHA + QStringLiteral("] ") + commit.summary
        + QStringLiteral("\n") + result.stat;
}

} // namespace

QCoro::Task<QString> VidivToolManager::gitCommit(Json parameters, QString repository)
{
    // Git ends a message with exactly one line feed, whatever the model sent.
    const QString message = commitMessage(parameters) + QStringLiteral("\n");
    const QStringList paths = repositoryPaths(UntypedJson::member(parameters, "paths"), repository);
    const GitCommitResult result = co_await GitManager::commit(repository, message, paths);
    co_return commitAnswer(result);
}

} // namespace duzudevi
