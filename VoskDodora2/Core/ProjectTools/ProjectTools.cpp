/*
 * Takes the agent's project tool calls from arrival to outcome, and holds the texts and repository
 * names the tools share. execute first settles which chat is calling and whether it may, then
 * route sends the call to the main thread: the listing as a plain function, the other tools as
 * coroutines picked by runnerFor. Exceptions on that path end as failure outcomes. The remaining
 * functions word progress lines and answers, bring repository addresses to one form, and describe
 * a folder's files.
 */
#include "Core/ProjectTools/ProjectTools.h"

#include "Projects/ProjectContextManager.h"
#include "Core/Backend/OnMainThread.h"
#include "Foundation/BackgroundWork.h"
#include "Core/ToolCalls/ToolCallThreads.h"
#include "Foundation/UserFacingError.h"
#include "GitHub/GitHubRepository.h"
#include "Core/ProjectTools/ProjectCreation.h"
#include "Core/ProjectTools/ProjectListing.h"
#include "Core/ProjectTools/ProjectReach.h"
#include "Core/ProjectTools/RepositoryCloning.h"
#include "Core/Projects/RemoteRepository.h"
#include "Core/Shell/ShellToolArguments.h"

#include <functional>

namespace vosk::ProjectTools {

namespace {

using duzudevi::Json;

// Dispatch, toolNames and progressLine all compare with these constants, so a renamed tool changes
// in one place within this code.
const QString listProjectsName = QStringLiteral("list_projects");
const QString createProjectName = QStringLiteral("create_project");
const QString cloneRepositoryName = QStringLiteral("clone_repository");
const QString useProjectName = QStringLiteral("use_project");

constexpr int treeEntriesShown = 200;

using Runner = QCoro::Task<PackToolOutcome> (*)(Json, QString, duzudevi::CancellationToken);

// list_projects is absent because listProjects returns its outcome directly and does not fit the
// Runner signature; route handles it before asking here. Null means no such tool.
Runner runnerFor(const QString& name)
{
    if (name == createProjectName)
        return &createProject;
    if (name == cloneRepositoryName)
        return &cloneRepository;
    if (name == useProjectName)
        return &useProject;
    return nullptr;
}

// Falls back in steps: no url gives "a repository", an address that parses gives its short name,
// and one that does not is shown as the agent wrote it.
QString cloneSubject(const Json& parameters)
{
    const std::optional<QString> address = ShellSessions::trimmedStringArgument(parameters, "url");
    if (!address)
        return QStringLiteral("a repository");
    if (const std::optional<ProjectIntake::RemoteRepository> repository = ProjectIntake::parseRemoteRepository(*address))
        return repositoryDisplayName(repository->url);
    return *address;
}

// The trees and anchor texts the agent reads about a folder it can now reach:
// the module's exclusions, no binary extensions, the default caps.
const duzudevi::ProjectContextManager& folderContext()
{
    // Built on first use and then shared. C++ runs this initialization once even if two background
    // reads arrive together.
    static const duzudevi::ProjectContextManager manager(
        duzudevi::ProjectContextManager::defaultAnchorFileNames(),
        duzudevi::ProjectContextManager::defaultExcludedDirectories(),
        duzudevi::ProjectContextManager::defaultExcludedFileSuffixes(), {}, {},
        duzudevi::ProjectContextManager::defaultMaxTreeEntries,
        duzudevi::ProjectContextManager::defaultMaxAnchorFileSize);
    return manager;
}

QCoro::Task<PackToolOutcome> route(duzudevi::AgentTool call, QString chatID, duzudevi::CancellationToken cancellation)
{
    if (call.name == listProjectsName) {
        // The projects and their models live on the main thread.
        std::function<PackToolOutcome()> listing = [chatID] { return listProjects(chatID); };
        co_return co_await onMainThread(std::move(listing));
    }
    const Runner runner = runnerFor(call.name);
    // An unknown name is answered here, without a trip to the main thread.
    if (!runner)
        co_return PackToolOutcome::unknownTool(call.name);
    // The lambda holds its own copies because it runs later, on another thread's turn. It is not a
    // coroutine itself: the runner takes its arguments by value, so the task it returns does not
    // lean on the lambda's captures.
    std::function<QCoro::Task<PackToolOutcome>()> work = [runner, parameters = call.parameters, chatID, cancellation] {
        return runner(parameters, chatID, cancellation);
    };
    co_return co_await onMainThreadAwaiting(std::move(work), QStringLiteral("project_tool"));
}

} // namespace

const QSet<QString>& toolNames()
{
    static const QSet<QString> names{listProjectsName, createProjectName, cloneRepositoryName, useProjectName};
    return names;
}

QCoro::Task<PackToolOutcome> execute(duzudevi::AgentTool call, duzudevi::AgentScope,
                                     duzudevi::CancellationToken cancellation)
{
    // Both checks come before the name: they hold for every call that gets here.
    const std::optional<ToolCallContext> context = ToolCallThreads::context(call.invocationID);
    if (!context)
        co_return PackToolOutcome::failure(
            QStringLiteral("The chat that made this call could not be found, so nothing was done."));
    // The two IDs differ when the call comes from a thread other than the chat's own. Such a call
    // is refused whatever the tool, list_projects included.
    if (context->threadID != context->chatThreadID)
        co_return PackToolOutcome::failure(
            QStringLiteral("Only the chat's own agent can change which projects it reaches."));
    // The co_await has to stay inside the try: route's exceptions surface when its task is
    // awaited, and only there can the catch turn them into an outcome.
    try {
        co_return co_await route(std::move(call), context->chatThreadID, std::move(cancellation));
    } catch (const std::exception& error) {
        // The main thread went away before the work could run there.
        co_return PackToolOutcome::failure(duzudevi::UserFacingError::descriptionOf(error));
    }
}

// Clone and use say "Asked to" when finished, since the person may have said no and this function
// sees only that the call ended. A name that is not one of the four gives no line.
std::optional<QString> progressLine(const duzudevi::AgentTool& call, bool finished)
{
    if (call.name == listProjectsName)
        return finished ? QStringLiteral("Listed projects") : QStringLiteral("Listing projects...");
    if (call.name == createProjectName) {
        const QString subject = ShellSessions::trimmedStringArgument(call.parameters, "name").value_or(QStringLiteral("a project"));
        return finished ? QStringLiteral("Created ") + subject : QStringLiteral("Creating ") + subject + "...";
    }
    if (call.name == cloneRepositoryName) {
        const QString subject = cloneSubject(call.parameters);
        return finished ? QStringLiteral("Asked to clone ") + subject
                        : QStringLiteral("Asking to clone ") + subject + "...";
    }
    if (call.name == useProjectName) {
        const QString subject = ShellSessions::trimmedStringArgument(call.parameters, "name").value_or(QStringLiteral("a project"));
        return finished ? QStringLiteral("Asked to use ") + subject : QStringLiteral("Asking to use ") + subject + "...";
    }
    return std::nullopt;
}

// No text means go ahead; a text means stop and hand it to the agent.
std::optional<QString> answerText(AccessRequestAnswer answer, const QString& what)
{
    if (answer == AccessRequestAnswer::allowed || answer == AccessRequestAnswer::allowedAlways)
        return std::nullopt;
    // The question store's own texts for the agent, word for word.
    return textForAgent(answer, what);
}

QString repositoryDisplayName(const QUrl& url)
{
    // The order matters: "/owner/repo.git/" must lose its last slash before the ".git" ending can
    // be seen, and ends as "owner/repo". For other hosts the lowercased host goes in front, so
    // equal paths on two hosts stay distinct.
    QString path = url.path();
    if (path.endsWith(u'/'))
        path.chop(1);
    if (path.endsWith(QStringLiteral(".git")))
        path.chop(4);
    if (path.startsWith(u'/'))
        path.remove(0, 1);
    if (isGitHubAddress(url))
        return path;
    return url.host(QUrl::FullyEncoded).toLower() + u'/' + path;
}

bool isGitHubAddress(const QUrl& url)
{
    // The whole host is compared, so a subdomain of the web host does not count. FullyEncoded
    // gives an international host name in its ASCII form.
    return url.host(QUrl::FullyEncoded).toLower() == duzudevi::GitHubRepository::webHost();
}

QString repositoryKey(const QUrl& url)
{
    // Gives different spellings of one address the same key: paths "/Owner/Repo.git" and
    // "/owner/repo/" on one host end up equal. The display name leaves out the GitHub host, so it
    // is put back here, and the scheme is always written as https.
    QString name = repositoryDisplayName(url);
    if (isGitHubAddress(url))
        name = duzudevi::GitHubRepository::webHost() + u'/' + name;
    return QStringLiteral("https://") + name.toLower();
}

QString fileTreeText(const QString& folder)
{
    const QString tree = folderContext().fileTreeText(folder, treeEntriesShown);
    // An empty tree still gets a line, so the agent reads that the folder has no files instead of
    // finding nothing under the heading.
    return tree.isEmpty() ? QStringLiteral("(no files)\n") : tree;
}

QString anchorText(const QString& folder)
{
    // The newline in front separates the anchor texts from the tree above; with no anchors nothing
    // is added, not even that line.
    const QString anchors = folderContext().anchorFileContents(folder, {});
    return anchors.isEmpty() ? QString() : u'\n' + anchors;
}

QCoro::Task<QString> reachedFilesText(QString folder)
{
    // Walking the tree and reading files can be slow, so both run off the calling thread. The
    // folder is captured by value to last until then.
    std::function<QString()> reading = [folder] {
        return QStringLiteral("\n\nIts files:\n") + fileTreeText(folder) + anchorText(folder);
    };
    co_return co_await duzudevi::runInBackground(std::move(reading));
}

const PackToolOutcome& projectsUnavailable()
{
    // One shared outcome, returned by reference; a caller that needs to change it has to copy it
    // first.
    static const PackToolOutcome unavailable
        = PackToolOutcome::failure(QStringLiteral("The app's projects are not available right now; nothing was done."));
    return unavailable;
}

} // namespace vosk::ProjectTools
