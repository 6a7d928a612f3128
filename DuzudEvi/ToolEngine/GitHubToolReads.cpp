// The one-page reads the pull request view and the checks summary run side
// by side. Each is a single GET; parsing the answer is the caller's.
#include "ToolEngine/VidivToolManager.h"

namespace duzudevi {

namespace {

// Shared by all six reads below. No second page is asked for, so a longer list comes back cut at
// the page size; the caller can find that out by passing the response's http part to
// GitHubAPI::hasNextPage.
QCoro::Task<GitHubAPI::Response> firstPage(QString path, bool paged, QString what, GitHubRepository repository,
                                           CancellationToken cancellation)
{
    QMap<QString, QString> query;
    // When paged is false the parameter is left out and GitHub's own default page size applies.
    if (paged)
        query.insert(QStringLiteral("per_page"), QStringLiteral("100"));
    return GitHubAPI::request(QStringLiteral("GET"), path, std::move(query), std::nullopt, what, repository.owner,
                              std::move(cancellation));
}

QString pullRequestPath(const QString& repositoryPath, const char* collection, qint64 number, const char* list)
{
    // With number 7, "pulls" and "files" this gives the repository path followed by
    // /pulls/7/files. The collection and list words are literals from the methods below.
    return repositoryPath + u'/' + QLatin1String(collection) + u'/' + QString::number(number) + u'/' +
           QLatin1String(list);
}

QString commitPath(const GitHubRepository& repository, const QString& sha, const QString& what, const char* list)
{
    // The sha goes through pathSegment before it joins the path, while the list word is a literal
    // from this file. The result ends in /commits/, the sha, and check-runs or status.
    return repository.apiPath(what) + QStringLiteral("/commits/") + GitHubAPI::pathSegment(sha, what) + u'/' +
           QLatin1String(list);
}

} // namespace

QCoro::Task<GitHubAPI::Response> VidivToolManager::pullRequestFiles(QString repositoryPath, qint64 number, QString what,
                                                                    GitHubRepository repository,
                                                                    CancellationToken cancellation)
{
    co_return co_await firstPage(pullRequestPath(repositoryPath, "pulls", number, "files"), true, what, repository, cancellation);
}

QCoro::Task<GitHubAPI::Response> VidivToolManager::issueComments(QString repositoryPath, qint64 number, QString what,
                                                                 GitHubRepository repository,
                                                                 CancellationToken cancellation)
{
    // GitHub treats a pull request as an issue with the same number, so its conversation is read
    // under issues. Asking under pulls would return the comments on the diff instead.
    co_return co_await firstPage(pullRequestPath(repositoryPath, "issues", number, "comments"), true, what, repository,
                     cancellation);
}

QCoro::Task<GitHubAPI::Response> VidivToolManager::reviewComments(QString repositoryPath, qint64 number, QString what,
                                                                  GitHubRepository repository,
                                                                  CancellationToken cancellation)
{
    // These are the comments attached to lines of the diff, which the issues list does not
    // contain.
    co_return co_await firstPage(pullRequestPath(repositoryPath, "pulls", number, "comments"), true, what, repository,
                     cancellation);
}

QCoro::Task<GitHubAPI::Response> VidivToolManager::reviews(QString repositoryPath, qint64 number, QString what,
                                                           GitHubRepository repository, CancellationToken cancellation)
{
    // Submitted reviews, with their verdicts, are a list of their own, apart from the line
    // comments.
    co_return co_await firstPage(pullRequestPath(repositoryPath, "pulls", number, "reviews"), true, what, repository,
                     cancellation);
}

QCoro::Task<GitHubAPI::Response> VidivToolManager::checkRuns(GitHubRepository repository, QString sha, QString what,
                                                             CancellationToken cancellation)
{
    // Check runs and commit statuses are separate systems on GitHub, and a commit can have either
    // or both. A full picture of its checks therefore needs this read and combinedStatus for the
    // same sha.
    co_return co_await firstPage(commitPath(repository, sha, what, "check-runs"), true, what, repository, cancellation);
}

QCoro::Task<GitHubAPI::Response> VidivToolManager::combinedStatus(GitHubRepository repository, QString sha,
                                                                  QString what, CancellationToken cancellation)
{
    // The one read that passes false for paged. Its answer is an object with an overall state and
    // the statuses inside it, not a bare list.
    co_return co_await firstPage(commitPath(repository, sha, what, "status"), false, what, repository, cancellation);
}

} // namespace duzudevi
