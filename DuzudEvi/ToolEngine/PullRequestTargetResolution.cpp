// Which GitHub repository, branch and pull request number a github_pr or
// github_checks call means, settled the same way for every action.
#include "ToolEngine/VidivToolManager.h"

#include "Git/GitManager.h"
#include "Git/GitManagerReads.h"
#include "Git/GitManagerRemotes.h"
#include "ToolEngine/GitHubToolError.h"

namespace duzudevi {

namespace {

// Turns the optional remote and number parameters and the local git state into a GitHub
// repository, a branch and a pull request number. The target is found in steps that build on each
// other: a git repository, its remotes, the wanted one among them, then the GitHub repository
// behind its URL. The branch comes from the git status and is translated to its name on the remote
// through the upstream. Each step that fails throws a GitHubToolError telling the model what to do
// next.
const QString defaultRemote = QStringLiteral("origin");

// Like the three builders below, this returns the error and leaves the throw to the caller, so
// each exit stays visible in the resolving code.
GitHubToolError notARepository()
{
    return GitHubToolError(QStringLiteral("The project is not a git repository, so it has no GitHub repository. It "
                                          "would need to be cloned from GitHub, or initialized and given a GitHub "
                                          "remote."));
}

GitHubToolError noRemote()
{
    return GitHubToolError(QStringLiteral("The repository has no remote, so it is not connected to GitHub. If the "
                                          "user has a GitHub repository for it, add it with git_remote (its https "
                                          "URL); if they want a new one, github_repo create makes it."));
}

// Lists the names so that the call can be repeated with a valid one. The caller has ruled out an
// empty list before, so there is at least one to show.
GitHubToolError unknownRemote(const QString& wanted, const std::vector<GitRemote>& remotes)
{
    QStringList names;
    for (const GitRemote& remote : remotes)
        names.append(remote.name);
    return GitHubToolError(QStringLiteral("There is no remote named '") + wanted + QStringLiteral("'. The remotes are ") +
                           names.join(QStringLiteral(", ")) + QStringLiteral("; pass one as remote."));
}

GitHubToolError notOnGitHub(const GitRemote& remote)
{
    const QString host = GitHubRepository::webHost();
    return GitHubToolError(remote.name + QStringLiteral(" points to ") + remote.url +
                           QStringLiteral(", which is not a repository on ") + host +
                           QStringLiteral(". The GitHub tools only work with ") + host + u'.');
}

// The pointer leads into the caller's vector and holds only while that vector lives unchanged.
const GitRemote* remoteNamed(const std::vector<GitRemote>& remotes, const QString& name)
{
    for (const GitRemote& remote : remotes) {
        if (remote.name == name)
            return &remote;
    }
    return nullptr;
}

// Parameters that are no JSON object count as having no members. A member that holds null is still
// found, so the caller gets a pointer to a JSON null and not nullptr.
const Json* parameter(const Json& parameters, const char* key)
{
    if (!parameters.is_object())
        return nullptr;
    const auto found = parameters.find(key);
    return found == parameters.end() ? nullptr : &*found;
}

} // namespace

QCoro::Task<PullRequestTarget> VidivToolManager::resolvePullRequestTarget(Json parameters, QString repository)
{
    if (!GitManager::isRepository(repository))
        throw notARepository();
    const QString wanted = trimmedGitParameter(parameter(parameters, "remote")).value_or(defaultRemote);
    const std::vector<GitRemote> remotes = co_await GitManager::remotes(repository);
    // Checked before the lookup by name, so a repository without remotes gets advice on adding one
    // and not an empty list of names.
    if (remotes.empty())
        throw noRemote();
    const GitRemote* remote = remoteNamed(remotes, wanted);
    if (!remote)
        throw unknownRemote(wanted, remotes);
    const std::optional<GitHubRepository> gitHubRepository = GitHubRepository::fromRemoteURL(remote->url);
    if (!gitHubRepository)
        throw notOnGitHub(*remote);
    co_return PullRequestTarget{*gitHubRepository, remote->name};
}

QCoro::Task<VidivToolManager::CurrentBranch> VidivToolManager::currentBranch(QString repository)
{
    GitStatus status = co_await GitManager::status(repository);
    // Only a real branch with commits gets past this switch; the other two kinds throw.
    switch (status.head.kind) {
    case GitStatus::Head::Kind::unborn:
        throw GitHubToolError(QStringLiteral("The branch ") + status.head.name +
                              QStringLiteral(" has no commits yet. Commit first."));
    case GitStatus::Head::Kind::detached:
        throw GitHubToolError(QStringLiteral("HEAD is detached at ") + status.head.name +
                              QStringLiteral(", not on a branch. Switch to a branch (git_branch), or pass number."));
    case GitStatus::Head::Kind::branch:
        break;
    }
    // The name is copied out first because the status it sits in is moved away on the next line.
    QString name = status.head.name;
    co_return CurrentBranch{std::move(name), std::move(status)};
}

QString VidivToolManager::headBranchName(const QString& branch, const std::optional<QString>& upstream,
                                         const QString& remote)
{
    // The slash keeps remote "origin" from matching "origin2/x". With upstream "origin/feature/x"
    // the seven characters of "origin/" are cut and "feature/x" remains. An upstream on another
    // remote, or none, leaves the local name.
    const QString prefix = remote + u'/';
    if (upstream && upstream->startsWith(prefix))
        return upstream->mid(prefix.size());
    return branch;
}

std::optional<qint64> VidivToolManager::numberParameter(const Json& parameters)
{
    const Json* value = parameter(parameters, "number");
    // Only an absent number lets the caller fall back to the current branch. A present but
    // unusable one, such as 0 or -3, throws below, so a mistake does not quietly pick another pull
    // request.
    if (!value)
        return std::nullopt;
    const std::optional<qint64> number = integerArgument(*value);
    if (!number || *number < 1)
        throw GitHubToolError(QStringLiteral("number must be a pull request number, such as 12."));
    return number;
}

} // namespace duzudevi
