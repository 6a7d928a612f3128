// git_fetch, git_pull and git_push: what moved between a repository and its
// remote, laid out as the git command line reports it.
#include "ToolEngine/VidivToolManager.h"

#include "Git/GitManagerNetwork.h"
#include "Json/UntypedJson.h"

namespace duzudevi {

namespace {

// Which of the two SHAs is present decides the line: only a new one is a new branch, both give an
// "old..new" range, and only an old one is a deletion. With neither there is nothing to report,
// and fetchSummary skips the update.
std::optional<QString> fetchLine(const GitRefUpdate& update)
{
    if (!update.oldSHA && update.newSHA)
        return QStringLiteral("  * [new branch]  ") + update.name;
    if (update.oldSHA && update.newSHA)
        return QStringLiteral("    ") + *update.oldSHA + QStringLiteral("..") + *update.newSHA + QStringLiteral("  ")
            + update.name;
    if (update.oldSHA)
        return QStringLiteral("  - [deleted]     ") + update.name;
    return std::nullopt;
}

QString branchArrow(const GitPushResult& result)
{
    return result.localBranch + QStringLiteral(" -> ") + result.remoteBranch;
}

} // namespace

// Serves gitFetch and gitPull alike. The "From" heading is written only when there are updates to
// put under it.
QString VidivToolManager::fetchSummary(const QString& remote, const std::vector<GitRefUpdate>& updates)
{
    if (updates.empty())
        return remote + QStringLiteral(" had nothing new.");
    QStringList lines{QStringLiteral("From ") + remote + QStringLiteral(":")};
    for (const GitRefUpdate& update : updates) {
        if (const std::optional<QString> line = fetchLine(update))
            lines.append(*line);
    }
    return lines.join(QLatin1Char('\n'));
}

// A missing old SHA means the remote branch is new, equal SHAs mean nothing moved, and otherwise
// the range is shown. The missing case has to come first, because the later branches dereference
// oldSHA.
QString VidivToolManager::pushSummary(const GitPushResult& result)
{
    QStringList lines;
    if (!result.oldSHA) {
        // `+` binds tighter than `<<`, so each `<<` appends one whole line: here "To origin" and
        // then " * [new branch]  main -> main".
        lines << QStringLiteral("To ") + result.remote << QStringLiteral(" * [new branch]  ") + branchArrow(result);
    } else if (*result.oldSHA == result.newSHA) {
        lines << QStringLiteral("Everything up-to-date: ") + result.remote + QStringLiteral("/") + result.remoteBranch
                + QStringLiteral(" is already at ") + result.newSHA + QStringLiteral(".");
    } else {
        lines << QStringLiteral("To ") + result.remote
              << QStringLiteral("   ") + *result.oldSHA + QStringLiteral("..") + result.newSHA + QStringLiteral("  ")
                + branchArrow(result);
    }
    // Independent of the three cases above: an upstream can be set even when no commit was pushed.
    if (result.upstreamSet)
        lines << QStringLiteral("Branch '") + result.localBranch + QStringLiteral("' now tracks '")
                + *result.upstreamSet + QStringLiteral("'.");
    return lines.join(QLatin1Char('\n'));
}

QCoro::Task<QString> VidivToolManager::gitFetch(Json parameters, QString repository, GitRemoteLimits limits)
{
    // Fetch settles on "origin" itself when no remote is named, unlike gitPull and gitPush, which
    // pass the absence on.
    const QString remote =
        trimmedGitParameter(UntypedJson::member(parameters, "remote")).value_or(QStringLiteral("origin"));
    const GitFetchResult fetched = co_await GitManager::fetch(repository, remote, std::move(limits));
    co_return fetchSummary(fetched.remote, fetched.updates);
}

QCoro::Task<QString> VidivToolManager::gitPull(Json parameters, QString repository, GitRemoteLimits limits)
{
    // Missing arguments stay nullopt, leaving the choice of remote and branch to GitManager::pull.
    // The summary therefore takes its names from the result, not from these values.
    const std::optional<QString> remote = trimmedGitParameter(UntypedJson::member(parameters, "remote"));
    const std::optional<QString> branch = trimmedGitParameter(UntypedJson::member(parameters, "branch"));
    // One call covers both the fetch and the merge, and the answer reports them in that order. The
    // limits are moved because this is their last use.
    const GitPullResult pulled = co_await GitManager::pull(repository, remote, branch, std::move(limits));
    // Conflicts are part of the answer: the model resolves them next.
    co_return fetchSummary(pulled.fetch.remote, pulled.fetch.updates) + QStringLiteral("\n")
        + mergeSummary(pulled.merge, pulled.mergedFrom);
}

QCoro::Task<QString> VidivToolManager::gitPush(Json parameters, QString repository, GitRemoteLimits limits)
{
    const std::optional<QString> remote = trimmedGitParameter(UntypedJson::member(parameters, "remote"));
    const std::optional<QString> remoteBranch = trimmedGitParameter(UntypedJson::member(parameters, "remote_branch"));
    // The current branch is pushed: the tool has no argument for another.
    const GitPushResult pushed =
        co_await GitManager::push(repository, std::nullopt, remote, remoteBranch, std::move(limits));
    // The remote and branch names in the text come from the result, since either argument may have
    // been left out.
    co_return pushSummary(pushed);
}

} // namespace duzudevi
