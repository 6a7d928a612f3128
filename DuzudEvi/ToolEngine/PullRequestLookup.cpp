// Which pull request a github_pr call means, and reading it from GitHub.
#include "ToolEngine/VidivToolManager.h"

#include "GitHub/GitHubAPIError.h"
#include "Json/UntypedJson.h"
#include "ToolEngine/GitHubAnswerFields.h"
#include "ToolEngine/GitHubToolError.h"

namespace duzudevi {

namespace {

// Settles which pull request number a call means and reads that pull request as JSON. An explicit
// number wins; without one, the checked-out branch is translated to its name on GitHub and the
// open pull request with that head is looked up. Reading by number costs one request, and a second
// one after a 404, to find out whether the number belongs to an issue. All requests go through
// getJson, and refusals leave as exceptions.
QString numbered(qint64 number, const GitHubRepository& repository)
{
    return u'#' + QString::number(number) + QStringLiteral(" in ") + repository.fullName();
}

QCoro::Task<GitHubAPI::Response> getJson(QString path, QMap<QString, QString> query, QString what,
                                         GitHubRepository repository, CancellationToken cancellation)
{
    return GitHubAPI::request(QStringLiteral("GET"), path, std::move(query), std::nullopt, what, repository.owner,
                              std::move(cancellation));
}

// When a 404 for a pull request number is really an issue, the refusal that
// says so; none when GitHub does not describe an issue.
QCoro::Task<std::optional<GitHubToolError>> issueInstead(qint64 number, GitHubRepository repository,
                                                         CancellationToken cancellation)
{
    const QString what = numbered(number, repository);
    std::optional<Json> issue;
    // A failed issue lookup is swallowed and leaves issue empty, so the caller reports its first
    // 404 and not an error from this side question. Exceptions of other types still pass through.
    try {
        const QString path = repository.apiPath(what) + QStringLiteral("/issues/") + QString::number(number);
        const QMap<QString, QString> noQuery;
        const GitHubAPI::Response answer = co_await getJson(path, noQuery, what, repository, cancellation);
        issue = GitHubAPI::jsonObject(answer.data);
    } catch (const GitHubAPIError&) {
    }
    // Issues and pull requests share one number sequence, and GitHub's issues endpoint answers for
    // both. The pull_request member marks the latter, so its presence means that the number is no
    // plain issue.
    if (!issue || !issue->contains("number") || issue->contains("pull_request"))
        co_return std::nullopt;
    co_return GitHubToolError(what + QStringLiteral(" is an issue, not a pull request: \"") +
                              UntypedJson::stringMemberOrEmpty(*issue, "title") + QStringLiteral("\"."));
}

// No value comes back for an unreadable body, an empty array or a first entry without a number.
// GitHub lists the newest first by default, so when one branch has several open pull requests, the
// latest opened is taken.
std::optional<qint64> firstPullRequestNumber(const QByteArray& body)
{
    const std::optional<Json> pullRequests = UntypedJson::arrayOfObjects(body);
    if (!pullRequests || pullRequests->empty())
        return std::nullopt;
    return GitHubAnswerFields::integer(pullRequests->front(), "number");
}

} // namespace

QCoro::Task<Json> VidivToolManager::fetchPullRequest(qint64 number, GitHubRepository repository,
                                                     CancellationToken cancellation)
{
    const QString what = QStringLiteral("pull request ") + numbered(number, repository);
    const QString path = repository.apiPath(what) + QStringLiteral("/pulls/") + QString::number(number);
    // C++ forbids co_await inside a catch handler, so the 404 is copied out here and the issue
    // lookup runs after the try block.
    std::optional<GitHubAPIError> notFound;
    try {
        const QMap<QString, QString> noQuery;
        const GitHubAPI::Response answer = co_await getJson(path, noQuery, what, repository, cancellation);
        co_return GitHubAPI::jsonObject(answer.data);
    } catch (const GitHubAPIError& error) {
        if (error.status() != 404)
            throw;
        notFound.emplace(error);
    }
    const std::optional<GitHubToolError> issue = co_await issueInstead(number, repository, cancellation);
    if (issue)
        throw *issue;
    // Not an issue either, so the caller gets GitHub's own 404, still as a GitHubAPIError.
    throw *notFound;
}

// The first match wins. Merged comes before closed because a merged pull request has the state
// closed as well, and closed comes before draft, so a closed draft reads "closed".
QString VidivToolManager::pullRequestStateText(const Json& pullRequest)
{
    const Json* merged = UntypedJson::member(pullRequest, "merged");
    if (merged && merged->is_boolean() && merged->get<bool>())
        return QStringLiteral("merged");
    // Pull requests taken from a list answer carry merged_at but no merged flag, so both are
    // consulted.
    if (UntypedJson::stringMember(pullRequest, "merged_at"))
        return QStringLiteral("merged");
    if (UntypedJson::stringMember(pullRequest, "state") == QStringLiteral("closed"))
        return QStringLiteral("closed");
    const Json* draft = UntypedJson::member(pullRequest, "draft");
    if (draft && draft->is_boolean() && draft->get<bool>())
        return QStringLiteral("open (draft)");
    return QStringLiteral("open");
}

QCoro::Task<qint64> VidivToolManager::pullRequestNumber(Json parameters, PullRequestTarget target, QString repository,
                                                        CancellationToken cancellation)
{
    // Returns before any git state is read, so a call with a number also works on a detached HEAD
    // or a branch without commits.
    if (const std::optional<qint64> number = numberParameter(parameters))
        co_return *number;
    const CurrentBranch branch = co_await currentBranch(repository);
    const QString head = headBranchName(branch.name, branch.status.upstream, target.remote);
    const GitHubRepository& gitHubRepository = target.repository;
    const QString what = QStringLiteral("the pull requests of ") + head + QStringLiteral(" in ") + gitHubRepository.fullName();
    const QString path = gitHubRepository.apiPath(what) + QStringLiteral("/pulls");
    // GitHub's head filter takes the form owner:branch. The owner is that of the target
    // repository, so a same-named branch in a fork does not match.
    const QMap<QString, QString> query{{QStringLiteral("head"), gitHubRepository.owner + u':' + head},
                                       {QStringLiteral("state"), QStringLiteral("open")}};
    const GitHubAPI::Response answer = co_await getJson(path, query, what, gitHubRepository, cancellation);
    if (const std::optional<qint64> number = firstPullRequestNumber(answer.data))
        co_return *number;
    throw GitHubToolError(QStringLiteral("There is no open pull request for the current branch ") + branch.name +
                          QStringLiteral(" in ") + gitHubRepository.fullName() +
                          QStringLiteral(". Pass number for another one, or open one with action create."));
}

} // namespace duzudevi
