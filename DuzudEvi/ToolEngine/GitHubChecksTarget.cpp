// Which commit a github_checks status call means: a pull request's head, a
// ref of the local repository, or the last pushed commit of the current branch.
#include "ToolEngine/VidivToolManager.h"

#include "Git/GitManagerReads.h"
#include "Json/UntypedJson.h"
#include "ToolEngine/GitHubToolError.h"

namespace duzudevi {

namespace {

// How far back a ref's newest commit is looked for.
constexpr qint64 refScanLimit = 5000;

// Asks the log for one commit at most, so the front entry is the newest. A revision without
// commits gives an empty result, while a failing log call throws through to the caller.
QCoro::Task<std::optional<QString>> newestCommit(QString repository, QString revision)
{
    const GitLogResult log = co_await GitManager::log(repository, revision, std::nullopt, 1, refScanLimit);
    if (log.commits.empty())
        co_return std::nullopt;
    co_return log.commits.front().sha;
}

// A revision that cannot be read is just not the one meant.
QCoro::Task<std::optional<QString>> newestCommitIfAny(QString repository, QString revision)
{
    // Both an unreadable revision and one without commits end as an empty result, which lets
    // checksTargetOfRef move on to its next candidate.
    try {
        co_return co_await newestCommit(repository, revision);
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

// Expects ahead to be at least 1, which checksTargetOfBranch checks first. With main and 3 it
// starts "main has 3 local commits".
QString unpushedNote(const QString& branch, qint64 ahead)
{
    return branch + QStringLiteral(" has ") + QString::number(ahead) + QStringLiteral(" local commit")
        + (ahead == 1 ? QString() : QStringLiteral("s"))
        + QStringLiteral(" that are not pushed; these checks are for the last pushed commit.");
}

} // namespace

// A number wins over a ref, and a ref wins over the current branch, so passing both number and ref
// ignores the ref. The arguments are taken by value because the coroutine still needs them after
// it has been suspended.
QCoro::Task<ChecksCommit> VidivToolManager::checksTarget(Json parameters, PullRequestTarget target, QString repository)
{
    if (const std::optional<qint64> number = numberParameter(parameters)) {
        const Json pullRequest = co_await fetchPullRequest(*number, target.repository);
        co_return checksTargetOfPullRequest(*number, pullRequest);
    }
    if (const std::optional<QString> ref = trimmedGitParameter(UntypedJson::member(parameters, "ref")))
        co_return co_await checksTargetOfRef(*ref, target.remote, repository);
    const CurrentBranch current = co_await currentBranch(repository);
    co_return co_await checksTargetOfBranch(current.name, current.status, repository);
}

ChecksCommit VidivToolManager::checksTargetOfPullRequest(qint64 number, const Json& pullRequest)
{
    // A missing head object and a head without a sha string end in the same error.
    const Json* head = UntypedJson::objectMember(pullRequest, "head");
    const std::optional<QString> sha = head ? UntypedJson::stringMember(*head, "sha") : std::nullopt;
    if (!sha)
        throw GitHubToolError(QStringLiteral("#") + QString::number(number)
                              + QStringLiteral(" has no head commit on GitHub."));
    return ChecksCommit{*sha, QStringLiteral("pull request #") + QString::number(number), {}};
}

QCoro::Task<ChecksCommit> VidivToolManager::checksTargetOfRef(QString ref, QString remote, QString repository)
{
    // The ref as written comes first, so a local branch wins over the remote's branch of the same
    // name. With ref fix-login and remote origin the second try is origin/fix-login, which finds a
    // branch that was fetched but has no local counterpart.
    const QStringList candidates{ref, remote + QStringLiteral("/") + ref};
    for (const QString& candidate : candidates) {
        const std::optional<QString> sha = co_await newestCommitIfAny(repository, candidate);
        if (sha) {
            // The result carries the ref as the caller wrote it, even when the remote's candidate
            // matched.
            ChecksCommit found{*sha, ref, QStringList()};
            co_return found;
        }
    }
    throw GitHubToolError(QStringLiteral("'") + ref
                          + QStringLiteral("' is not a branch, tag or commit in the local repository. If it is new on "
                                           "GitHub, git_fetch first; or pass number for a pull request."));
}

QCoro::Task<ChecksCommit> VidivToolManager::checksTargetOfBranch(QString branch, GitStatus status, QString repository)
{
    if (!status.upstream)
        throw GitHubToolError(QStringLiteral("The branch ") + branch
                              + QStringLiteral(" is not on GitHub yet, so nothing has run for it. It has to be pushed "
                                               "first (only if the user wants that)."));
    // Reads the upstream instead of the local branch, since GitHub cannot have checked commits it
    // never received. The throwing variant is used here, so a read failure is not reported as an
    // upstream without commits.
    const std::optional<QString> sha = co_await newestCommit(repository, *status.upstream);
    if (!sha)
        throw GitHubToolError(*status.upstream + QStringLiteral(" has no commits locally; git_fetch, then try again."));
    ChecksCommit found{*sha, branch, QStringList()};
    // Local commits ahead of the upstream do not change the chosen commit; they just add a note.
    if (status.ahead >= 1)
        found.notes << unpushedNote(branch, status.ahead);
    co_return found;
}

} // namespace duzudevi
