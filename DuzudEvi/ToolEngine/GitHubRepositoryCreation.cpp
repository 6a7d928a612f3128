// github_repo create: a local repository put on GitHub. Whatever can be
// checked here is checked before GitHub is asked, so a refusal never leaves a
// repository behind; once GitHub made it, every later failure is told in the
// answer, so the agent learns that the repository exists.
#include "ToolEngine/VidivToolManager.h"

#include "Foundation/UserFacingError.h"
#include "Git/GitManager.h"
#include "Git/GitManagerNetwork.h"
#include "Git/GitManagerReads.h"
#include "Git/GitManagerRemotes.h"
#include "Git/LibGit2RepositoryRemotes.h"
#include "Git/URLPasswordRedaction.h"
#include "GitHub/GitHubAPI.h"
#include "GitHub/GitHubAPIError.h"
#include "GitHub/GitHubRepository.h"
#include "Json/UntypedJson.h"
#include "ToolEngine/GitHubToolError.h"

#include <QDir>
#include <QFileInfo>

namespace duzudevi {

namespace {

// Serves the refusal about an existing repository, where there is no new answer to quote, and
// stands in when GitHub's answer lacks an address.
QString websiteAddress(const QString& fullName)
{
    return QStringLiteral("https://") + GitHubRepository::webHost() + u'/' + fullName;
}

// A failure's sentence inside a line that goes on after it.
QString failureClause(const std::exception& error)
{
    // Callers go on with a full stop and another sentence, so the closing stops are removed here,
    // several in a row too. "Access denied." would otherwise end in two.
    QString description = UserFacingError::descriptionOf(error);
    while (description.endsWith(u'.'))
        description.chop(1);
    return description;
}

// Returning means the folder is a repository root. The two refusals are kept apart because the
// advice differs: git_init is suggested only where no repository was recognised at all.
void requireWorkingRepository(const QString& repository, const QString& folderName)
{
    if (GitManager::isRepositoryRoot(repository))
        return;
    if (GitManager::isRepository(repository))
        throw GitHubToolError(folderName
                              + QStringLiteral(" has a .git that is not a working repository of its own: it is broken, "
                                               "bare, or points to a repository somewhere else. Nothing was created on "
                                               "GitHub. Tell the user rather than trying to repair it."));
    throw GitHubToolError(folderName
                          + QStringLiteral(" is not a git repository, so there is nothing to put on GitHub, and nothing "
                                           "was created. If the user wants one, create it with git_init first."));
}

// Returns when no remote has exactly this name, which an empty list also satisfies. Otherwise it
// throws, and as it runs before the POST its promise that nothing was created holds.
void requireFreeRemote(const std::vector<GitRemote>& remotes, const QString& remote, const QString& folderName)
{
    for (const GitRemote& existing : remotes) {
        if (existing.name != remote)
            continue;
        // The address is shown to the model, so a password in it stays hidden.
        const QString shown = withURLPasswordsRedacted(existing.url);
        // The stored address is what gets parsed, while the messages quote just the redacted copy.
        // Keep using that copy in any new message.
        if (const auto onGitHub = GitHubRepository::fromRemoteURL(existing.url))
            throw GitHubToolError(folderName + QStringLiteral(" is already connected to GitHub: ") + remote
                                  + QStringLiteral(" is ") + onGitHub->fullName() + QStringLiteral(" (") + shown
                                  + QStringLiteral("), and git_push sends its commits there. Nothing was created. To "
                                                   "put it in a new GitHub repository as well, pass another name as "
                                                   "remote."));
        throw GitHubToolError(QStringLiteral("There is already a remote named '") + remote + QStringLiteral("' (")
                              + shown
                              + QStringLiteral("). Nothing was created on GitHub. Pass another name as remote, or "
                                               "change that remote with git_remote if the user wants."));
    }
}

// What the call asks GitHub for, settled from its arguments.
struct NewRepository {
    QString owner;
    QString name;
    bool isPrivate = true;
    std::optional<QString> description;
    // Chooses the endpoint and decides how a 404 is read. It has to agree with owner, which
    // createGitHubRepository ensures by comparing owner with the login.
    bool underOrganization = false;

    QString words() const { return QStringLiteral("a new repository ") + owner + u'/' + name; }

    Json body() const
    {
        Json body = Json::object();
        body["name"] = name.toStdString();
        body["private"] = isPrivate;
        // GitHub must not make a first commit of its own: the local history would not contain it,
        // and the first push would be rejected as not a fast-forward.
        body["auto_init"] = false;
        // Without a description the key is left out instead of being sent empty.
        if (description)
            body["description"] = description->toStdString();
        return body;
    }
};

// GitHub's refusals that the agent can act on, in words; others stand.
void throwCreationRefusal(const GitHubAPIError& error, const NewRepository& asked, const QString& login)
{
    // GitHub uses 422 for other invalid input too, so the message has to match as well. When
    // neither case fits, the function returns normally and the caller must rethrow.
    if (error.status() == 422 && error.githubMessage().toLower().contains(QLatin1StringView("already exists")))
        throw GitHubToolError(asked.owner + QStringLiteral(" already has a repository named ") + asked.name
                              + QStringLiteral(" (") + websiteAddress(asked.owner + u'/' + asked.name)
                              + QStringLiteral("), so nothing was created. Ask the user for another name; or, if that "
                                               "repository is meant for this one, connect it with git_remote add and "
                                               "push with git_push."));
    // Tied to the organization path, because only there does a 404 mean that the login cannot
    // reach the owner.
    if (error.status() == 404 && asked.underOrganization)
        throw GitHubToolError(u'@' + login + QStringLiteral(" cannot create a repository under ") + asked.owner
                              + QStringLiteral(": it is not an organization @") + login
                              + QStringLiteral(" belongs to. Nothing was created. A new repository can go under @")
                              + login + QStringLiteral("'s own account or one of their organizations, which "
                                                       "github_repo owners lists."));
}

QCoro::Task<Json> postNewRepository(NewRepository asked, QString login, CancellationToken cancellation)
{
    const QString what = asked.words();
    // An organization my-team gives /orgs/my-team/repos. The login's own account has a path
    // without an owner in it, as GitHub takes the account from the token.
    const QString path = asked.underOrganization
        ? QStringLiteral("/orgs/") + GitHubAPI::pathSegment(asked.owner, what) + QStringLiteral("/repos")
        : QStringLiteral("/user/repos");
    const std::optional<QString> organization =
        asked.underOrganization ? std::optional<QString>(asked.owner) : std::nullopt;
    const QString method = QStringLiteral("POST");
    const QMap<QString, QString> noQuery;
    const Json body = asked.body();
    try {
        const GitHubAPI::Response response =
            co_await GitHubAPI::request(method, path, noQuery, body, what, organization, cancellation);
        co_return GitHubAPI::jsonObject(response.data);
    } catch (const GitHubAPIError& error) {
        // A recognised refusal leaves from this call as a GitHubToolError. The bare throw after it
        // is reached for the others and passes on the original API error with its status.
        throwCreationRefusal(error, asked, login);
        throw;
    }
}

// Where the branch went, and the lines that say so.
struct FirstPush {
    QStringList lines;
    // Set only after a push succeeded. Empty covers a failed push, an unborn branch, a detached
    // HEAD and an unreadable state alike.
    std::optional<QString> pushedBranch;
};

// The repository already exists when this runs, so failures of reading the state or pushing become
// lines in the result instead of exceptions, which would lose the news of the creation.
QCoro::Task<FirstPush> pushCurrentBranch(QString repository, QString remote, GitRemoteLimits limits)
{
    FirstPush push;
    // Optional because it is assigned inside the try block. The catch returns, so it holds a value
    // from there on.
    std::optional<GitStatus> status;
    try {
        status = co_await GitManager::status(repository);
    } catch (const std::exception&) {
        push.lines << QStringLiteral("Nothing was pushed: the repository's state could not be read. Push with "
                                     "git_push.");
        co_return push;
    }
    const QString branch = status->head.name;
    // An unborn branch has a name but no commit, so there is nothing a push could send. It is told
    // apart from a detached HEAD, where there is no branch to push.
    if (status->head.kind == GitStatus::Head::Kind::unborn) {
        push.lines << QStringLiteral("Nothing was pushed: ") + branch
                + QStringLiteral(" has no commits yet. Once something is committed, git_push sends it.");
    } else if (status->head.kind == GitStatus::Head::Kind::detached) {
        push.lines << QStringLiteral("Nothing was pushed: HEAD is detached, not on a branch. Switch to a branch and "
                                     "push it with git_push.");
    } else {
        std::optional<QString> failure;
        try {
            const GitPushResult pushed =
                co_await GitManager::push(repository, std::nullopt, remote, std::nullopt, limits);
            push.lines << VidivToolManager::pushSummary(pushed);
            // Comes after the awaited push, so an exception skips it and the branch is later
            // listed as not on GitHub.
            push.pushedBranch = branch;
        } catch (const std::exception& error) {
            failure = failureClause(error);
        }
        if (failure)
            push.lines << QStringLiteral("Pushing ") + branch + QStringLiteral(" failed: ") + *failure
                    + QStringLiteral(". git_push tries again.");
    }
    // Checked for all three head states, so a repository with files but no first commit gets this
    // line as well as the unborn one.
    if (!status->isClean())
        push.lines << QStringLiteral("Uncommitted changes were not pushed; they reach GitHub once committed and "
                                     "pushed.");
    co_return push;
}

// The local branches that stayed behind; none when they cannot be listed.
QCoro::Task<std::optional<QString>> branchesLeftLine(QString repository, std::optional<QString> pushedBranch)
{
    std::vector<GitBranch> branches;
    try {
        branches = co_await GitManager::branches(repository);
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
    QStringList left;
    for (const GitBranch& branch : branches) {
        // An empty pushedBranch is unequal to every name, so after a failed push all local
        // branches are listed. With main pushed and main, dev and fix present, the line names dev
        // and fix.
        if (!branch.isRemote && branch.name != pushedBranch)
            left << branch.name;
    }
    if (left.isEmpty())
        co_return std::nullopt;
    co_return QStringLiteral("Not on GitHub yet: the local branches ") + left.join(QStringLiteral(", "))
        + QStringLiteral("; git_push sends one from that branch.");
}

} // namespace

// Runs in two halves divided by the POST. Before it, problems throw and nothing has been created;
// after it, a failure to add the remote or to push is written into the answer, which always starts
// with the created repository.
QCoro::Task<QString> VidivToolManager::createGitHubRepository(Json arguments, QString repository,
                                                              GitRemoteLimits limits)
{
    // The path is cleaned first because QFileInfo gives an empty file name for a path with a
    // trailing slash. The result also serves as the default repository name.
    const QString folderName = QFileInfo(QDir::cleanPath(repository)).fileName();
    requireWorkingRepository(repository, folderName);
    // Leaving visibility out means private, so publishing code takes an explicit choice.
    // Lowercasing lets "Public" pass.
    const QString visibility = stringParameter(arguments, "visibility").value_or(QStringLiteral("private")).toLower();
    if (visibility != u"private" && visibility != u"public")
        throw GitHubToolError(QStringLiteral("visibility must be private or public."));
    const QString remote = stringParameter(arguments, "remote").value_or(QStringLiteral("origin"));
    if (!LibGit2Repository::isValidRemoteName(remote))
        throw GitHubToolError(u'\'' + remote + QStringLiteral("' is not a valid remote name. Nothing was created on "
                                                              "GitHub."));
    // Read before the POST so that a name clash, or a failure to list the remotes, stops the call
    // while nothing exists on GitHub.
    const std::vector<GitRemote> remotes = co_await GitManager::remotes(repository);
    requireFreeRemote(remotes, remote, folderName);
    // The login is needed even when an owner is given, since comparing the two decides between the
    // account and the organization endpoint.
    const QString login = requireGitHubLogin();

    NewRepository asked;
    asked.owner = ownerWithoutAt(stringParameter(arguments, "owner").value_or(login));
    if (!isValidOwnerName(asked.owner))
        throw GitHubToolError(QStringLiteral("owner must be a GitHub account or organization name, such as ") + login
                              + QStringLiteral(". Nothing was created."));
    asked.name = stringParameter(arguments, "name").value_or(folderName);
    asked.isPrivate = visibility == u"private";
    asked.description = stringParameter(arguments, "description");
    // GitHub account names ignore case, so owner Sam with login sam is still the own account and
    // not an organization.
    asked.underOrganization = asked.owner.compare(login, Qt::CaseInsensitive) != 0;

    // The point of no return: once this succeeds the repository exists, and a refusal thrown
    // further down would hide that from the agent. New checks on the arguments belong above it.
    const Json created = co_await postNewRepository(asked, login, limits.cancellation);
    // GitHub's answer is preferred over what was asked, here and for the visibility and the
    // address, as the result can differ. The requested values fill in for missing ones.
    const QString fullName = UntypedJson::stringMemberOr(created, "full_name", asked.owner + u'/' + asked.name);
    const Json* privateValue = UntypedJson::member(created, "private");
    // A missing or non-boolean value falls back to the requested visibility; the type check comes
    // first because get would throw on another type.
    const bool isPrivate = privateValue && privateValue->is_boolean() ? privateValue->get<bool>() : asked.isPrivate;
    const QString website = UntypedJson::stringMemberOr(created, "html_url", websiteAddress(fullName));
    QStringList lines{QStringLiteral("Created ") + fullName + QStringLiteral(" on GitHub (")
                      + (isPrivate ? QStringLiteral("private") : QStringLiteral("public")) + QStringLiteral("): ")
                      + website};
    // GitHub replaces characters it does not allow in names, so a folder called "my app" becomes
    // my-app. The agent is told, because the repository is found under the new name.
    const std::optional<QString> givenName = UntypedJson::stringMember(created, "name");
    if (givenName && *givenName != asked.name)
        lines << QStringLiteral("GitHub named it ") + *givenName + QStringLiteral(" rather than ") + asked.name
                + u'.';
    QString cloneURL = UntypedJson::stringMemberOrEmpty(created, "clone_url").trimmed();
    // Without a clone address in the answer it is built from the full name, so the remote still
    // gets a usable one.
    if (cloneURL.isEmpty())
        cloneURL = websiteAddress(fullName) + QStringLiteral(".git");

    std::optional<QString> addFailure;
    try {
        co_await GitManager::addRemote(repository, remote, cloneURL, limits.writableFolders);
    } catch (const std::exception& error) {
        addFailure = failureClause(error);
    }
    // The push goes to the remote by name, so without it there is nothing to push to. The answer
    // ends here with the steps left to do, including the address needed for them.
    if (addFailure) {
        lines << QStringLiteral("Adding the remote ") + remote + QStringLiteral(" failed: ") + *addFailure
                + QStringLiteral(". Add it with git_remote add (url ") + cloneURL
                + QStringLiteral("), then push with git_push.");
        co_return lines.join(u'\n');
    }
    lines << QStringLiteral("Added remote ") + remote + QStringLiteral(": ") + cloneURL;

    // Has to follow addRemote, which makes the remote name known to the repository.
    const FirstPush push = co_await pushCurrentBranch(repository, remote, limits);
    lines << push.lines;
    // Uses the outcome of the push, so a branch that failed to go up is counted among those left
    // behind.
    const std::optional<QString> left = co_await branchesLeftLine(repository, push.pushedBranch);
    if (left)
        lines << *left;
    co_return lines.join(u'\n');
}

} // namespace duzudevi
