/*
 * Runs clone_repository from the raw arguments to the text the agent reads. cloneRepository checks
 * the address, name, placement and brief first, then settles the destination through
 * cloneTargetOf, asks the person, and only after Allow hands over to cloneInside or
 * cloneAsProject. CloneCall carries what was settled through these steps, and CloneServices
 * supplies the functions that do the cloning. Both kinds of clone run under withGitHubSignIn, so
 * each is wrapped as an attempt that can be started more than once. Exceptions from cloning are
 * turned into failure texts along the way.
 */
#include "Core/ProjectTools/RepositoryCloning.h"

#include "Core/AccessRequests/AccessRequestStore.h"
#include "Core/Approvals/AbbreviatingHome.h"
#include "Core/ChatLookup/ChatLookup.h"
#include "Foundation/Paths.h"
#include "Core/ProjectTools/ProjectReach.h"
#include "Core/ProjectTools/ProjectTools.h"
#include "Core/Repositories/GitFailureTexts.h"
#include "Core/Projects/FolderNameRule.h"
#include "Core/Projects/IntakeError.h"
#include "Core/Projects/ProjectClones.h"
#include "Projects/ProjectModel.h"
#include "Projects/ProjectsManager.h"
#include "Core/Projects/RemoteRepository.h"
#include "Core/Shell/ShellToolArguments.h"
#include "Storage/FileSystemError.h"
#include "Storage/MissingFolders.h"
#include "ToolEngine/GitHubSignInRetry.h"

#include <QUuid>

namespace vosk::ProjectTools {

namespace {

// What one clone_repository call clones, and for whom.
struct CloneCall {
    // The address as the agent gave it, trimmed; the clone functions get this text and not the
    // parsed URL.
    QString address;
    // The folder's name, when the agent gave one.
    std::optional<QString> name;
    // The address as cloneDisplay words it, used in the question and in the answers.
    QString display;
    QString chatID;
    Placement placement = Placement::none;
    // The first request for the new chat; cloneRepository fills it for the separate placement and
    // leaves it none otherwise.
    std::optional<QString> brief;
    // Where a new project goes; none inside the chat's project.
    std::optional<QString> parent;
};

PackToolOutcome clonedOutcome(QString message)
{
    return PackToolOutcome::plain(true, std::move(message));
}

QString notClonedText(const std::exception& error)
{
    // Tested first, so a cancelled call reads as a plain stop and not as a failed clone. The
    // pointer form of dynamic_cast gives null for other errors instead of throwing.
    if (dynamic_cast<const duzudevi::CancelledError*>(&error))
        return QStringLiteral("Stopped.");
    return QStringLiteral("The repository could not be cloned: ") + ProjectIntake::userMessage(error);
}

// The success text, and what the agent reads about the folder it now reaches.
QCoro::Task<PackToolOutcome> clonedOutcomeTellingOf(QString message, QString folder)
{
    // The files are read only once the clone is in place, and their text follows the success
    // message directly, as it brings its own line breaks.
    QCoro::Task<QString> reading = reachedFilesText(folder);
    co_return clonedOutcome(message + co_await std::move(reading));
}

// One attempt of the clone as a new project, for the sign-in retry; the project comes back in `cloned`.
QCoro::Task<QString> cloneOnceAsNewProject(CloneServices::NewProjectClone clone, CloneCall call,
                                           QPointer<duzudevi::ProjectsManager> projects,
                                           std::shared_ptr<std::shared_ptr<duzudevi::ProjectModel>> cloned)
{
    // The call's name may be none here, which leaves the folder's name to the clone function. The
    // true marks the clone as requested by the agent.
    QCoro::Task<std::shared_ptr<duzudevi::ProjectModel>> cloning =
        clone(call.address, call.name, call.parent, true, projects);
    *cloned = co_await std::move(cloning);
    // withGitHubSignIn carries a QString result, so the id is returned through it while the
    // project itself travels in the shared slot. A later attempt overwrites what an earlier one
    // left there.
    co_return (*cloned)->id();
}

// The clone as a new project: the chat moves into it, or a new chat there takes over.
QCoro::Task<PackToolOutcome> cloneAsProject(CloneCall call, duzudevi::CancellationToken cancellation,
                                            CloneServices services)
{
    // Needs call.parent to be set. cloneTargetOf sets it for every placement except inThisProject,
    // and that one goes to cloneInside.
    try {
        duzudevi::makeMissingFolders(*call.parent);
    } catch (const duzudevi::FileSystemError& failure) {
        co_return PackToolOutcome::failure(abbreviatingHome(duzudevi::Paths::standardized(*call.parent))
                                           + QStringLiteral(" could not be made: ") + failure.systemDescription());
    }
    // A QPointer turns null if the manager is destroyed while the clone runs, which a raw pointer
    // would not show. That is why it is tested again before the join below.
    QPointer<duzudevi::ProjectsManager> projects(ChatLookup::projectsManager());
    if (!projects)
        co_return projectsUnavailable();

    auto cloned = std::make_shared<std::shared_ptr<duzudevi::ProjectModel>>();
    // The lambda is no coroutine itself: it passes its captures by value to cloneOnceAsNewProject,
    // whose frame owns them. Each attempt therefore starts from the same unchanged call.
    std::function<QCoro::Task<QString>()> attempt = [clone = services.cloneNewProject, call, projects, cloned] {
        return cloneOnceAsNewProject(clone, call, projects, cloned);
    };
    std::optional<QString> failure;
    try {
        QCoro::Task<QString> cloning = duzudevi::withGitHubSignIn(attempt, cancellation);
        co_await std::move(cloning);
    } catch (const std::exception& error) {
        failure = notClonedText(error);
    }
    if (failure)
        co_return PackToolOutcome::failure(*failure);
    const std::shared_ptr<duzudevi::ProjectModel> project = *cloned;

    // Without a placement the chat joins the new project and reads its files at once. The other
    // placement that gets here is separate, where the work is handed to the new project and this
    // chat gets no file list.
    if (call.placement == Placement::none) {
        if (!projects)
            co_return projectsUnavailable();
        const std::variant<Joined, QString> joined = join(project, call.chatID, *projects);
        if (const auto* refusal = std::get_if<QString>(&joined))
            co_return PackToolOutcome::failure(*refusal);
        const Joined& reached = std::get<Joined>(joined);
        co_return co_await clonedOutcomeTellingOf(QStringLiteral("Cloned ") + call.display
                                                      + QStringLiteral(" into a new project, ") + reached.name
                                                      + QStringLiteral(". ") + reached.whereItIs,
                                                  reached.folder);
    }
    // cloneRepository has already refused a separate placement without a brief, so the empty
    // fallback is not reached from there.
    QCoro::Task<HandOff> handing = handOff(project, call.brief.value_or(QString()), call.chatID, services.handOffWait);
    const HandOff handed = co_await std::move(handing);
    co_return clonedOutcome(QStringLiteral("Cloned ") + call.display + QStringLiteral(" into a project of its own, ")
                            + handed.projectName + QStringLiteral(". ")
                            + handOffText(handed.projectName, handed.started));
}

QCoro::Task<PackToolOutcome> cloneInside(CloneCall call, duzudevi::CancellationToken cancellation,
                                         CloneServices services)
{
    // The restructuring of the project, the sign-in retry and the error texts are all left to
    // cloneIntoThisProject; this step only words the result.
    QCoro::Task<std::variant<Inside, QString>> cloning =
        cloneIntoThisProject(call.address, call.name, call.chatID, cancellation, services);
    const std::variant<Inside, QString> cloned = co_await std::move(cloning);
    if (const auto* failure = std::get_if<QString>(&cloned))
        co_return PackToolOutcome::failure(*failure);
    const Inside& inside = std::get<Inside>(cloned);
    co_return co_await clonedOutcomeTellingOf(QStringLiteral("Cloned ") + call.display + QStringLiteral(" inside ")
                                                  + inside.projectName + QStringLiteral(", as ") + inside.name
                                                  + QStringLiteral(". ") + insideText(inside),
                                              inside.folder);
}

// Where the clone goes: what the question names, and the folder a new project goes in.
struct CloneTarget {
    CloneDestination destination;
    std::optional<QString> parent;
};

// A refusal is the text for the agent.
QCoro::Task<std::variant<CloneTarget, QString>> cloneTargetOf(Placement placement, QString chatID,
                                                             std::optional<QString> path, QString folderName,
                                                             duzudevi::CancellationToken cancellation)
{
    CloneTarget target;
    if (placement == Placement::inThisProject) {
        // Refused before the person is asked, as an answer could not change it.
        if (const std::optional<QString> refusal = checkInsideProject(chatID))
            co_return *refusal;
        bool becomesFolder = false;
        if (const std::shared_ptr<duzudevi::ProjectModel> project = ChatLookup::project(chatID)) {
            // The layout is refreshed before it is read, so the question rests on the folder's
            // present state. True tells the person that the project, now a repository itself, will
            // become a folder holding it. Nothing is moved yet: makeRoomInProject is called only
            // after Allow.
            project->refreshLayout();
            becomesFolder = project->layout().isRepository();
        }
        target.destination.value = CloneDestination::IntoProject{becomesFolder};
        co_return target;
    }
    const bool separate = placement == Placement::separate;
    // An explicit path may be none, and newProjectFolder then works from the folder name and the
    // placement. The answer is a folder or a refusal for the agent.
    QCoro::Task<std::variant<PlaceFolder, QString>> choosing =
        newProjectFolder(path, folderName, separate, chatID, FolderQuestion::silent, cancellation);
    const std::variant<PlaceFolder, QString> place = co_await std::move(choosing);
    if (const auto* refusal = std::get_if<QString>(&place))
        co_return *refusal;
    target.parent = std::get<PlaceFolder>(place).path;
    // The shortened form is for the question alone; target.parent keeps the path that the clone
    // will use.
    const QString shown = abbreviatingHome(duzudevi::Paths::standardized(*target.parent));
    if (separate)
        target.destination.value = CloneDestination::SeparateProject{shown};
    else
        target.destination.value = CloneDestination::NewProject{shown};
    co_return target;
}

} // namespace

CloneServices::CloneServices()
    : cloneNewProject(ProjectIntake::cloneRepository)
    , cloneIntoProject(ProjectIntake::cloneIntoProject)
{
}

QCoro::Task<PackToolOutcome> cloneRepository(duzudevi::Json input, QString chatID, duzudevi::CancellationToken cancellation)
{
    // Takes the application's own services and leaves all the work to the overload below.
    QCoro::Task<PackToolOutcome> cloning = cloneRepository(std::move(input), chatID, cancellation, CloneServices());
    co_return co_await std::move(cloning);
}

QCoro::Task<PackToolOutcome> cloneRepository(duzudevi::Json input, QString chatID,
                                             duzudevi::CancellationToken cancellation, CloneServices services)
{
    CloneCall call;
    call.chatID = chatID;
    const std::optional<QString> address = ShellSessions::trimmedStringArgument(input, "url");
    if (!address)
        co_return PackToolOutcome::failure(QStringLiteral("url is required: an HTTPS URL, or owner/repo for GitHub."));
    // Checked before parsing, so an SSH address gets its own explanation and not the general one
    // for an invalid URL.
    if (ProjectIntake::isSSHAddress(*address))
        co_return PackToolOutcome::failure(ProjectIntake::IntakeError(ProjectIntake::IntakeError::Kind::sshURL).message());
    const std::optional<ProjectIntake::RemoteRepository> remote = ProjectIntake::parseRemoteRepository(*address);
    if (!remote)
        co_return PackToolOutcome::failure(
            ProjectIntake::IntakeError(ProjectIntake::IntakeError::Kind::invalidRepositoryURL).message());
    call.address = *address;
    call.name = ShellSessions::trimmedStringArgument(input, "name");
    // The name that is checked and used to find a place: with no name given, a repository called
    // "tools" is checked as "tools". call.name itself stays none in that case.
    const QString folderName = call.name.value_or(remote->name);
    if (const std::optional<QString> refusal = ProjectIntake::folderNameRefusal(folderName))
        co_return PackToolOutcome::failure(*refusal);
    call.display = cloneDisplay(remote->url);
    const bool isGitHub = isGitHubAddress(remote->url);

    // A missing or unusable placement is judged by the placement function; its text, if it gives
    // one, ends the call here.
    const std::variant<Placement, QString> placing = placement(input, chatID);
    if (const auto* refusal = std::get_if<QString>(&placing))
        co_return PackToolOutcome::failure(*refusal);
    call.placement = std::get<Placement>(placing);
    // Before any folder is looked at or asked about.
    if (call.placement == Placement::separate) {
        call.brief = ShellSessions::trimmedStringArgument(input, "brief");
        if (!call.brief)
            co_return PackToolOutcome::failure(QStringLiteral("brief is required with placement separate: what the "
                                                              "new chat is to do, written as the user's request."));
    }

    QCoro::Task<std::variant<CloneTarget, QString>> targeting = cloneTargetOf(
        call.placement, chatID, ShellSessions::trimmedStringArgument(input, "path"), folderName, cancellation);
    const std::variant<CloneTarget, QString> placed = co_await std::move(targeting);
    if (const auto* refusal = std::get_if<QString>(&placed))
        co_return PackToolOutcome::failure(*refusal);
    call.parent = std::get<CloneTarget>(placed).parent;

    // The request stays on the chat, working, until this call clears it by this id.
    const QUuid requestID = QUuid::createUuid();
    // The key is the lower-cased form that makes spellings of one address equal, while
    // call.display is what the person reads. The destination comes from cloneTargetOf, so the
    // question names the same place the clone will use.
    const AccessRequestTarget target{AccessRequestTarget::Repository{repositoryKey(remote->url), call.display, isGitHub,
                                                                     std::get<CloneTarget>(placed).destination}};
    QCoro::Task<AccessRequestAnswer> asking = AccessRequestStore::shared().ask(chatID, target, false, cancellation, requestID);
    const AccessRequestAnswer answer = co_await std::move(asking);
    // Any answer but the two kinds of Allow ends the call here, before a clone is started.
    if (const std::optional<QString> refusal = answerText(answer, QStringLiteral("cloning ") + call.display))
        co_return PackToolOutcome::failure(*refusal);

    QCoro::Task<PackToolOutcome> cloning = call.placement == Placement::inThisProject
        ? cloneInside(call, cancellation, services)
        : cloneAsProject(call, cancellation, services);
    // The outcome is held back instead of returned at once, so the request is cleared after a
    // failed clone as well as a successful one. The wait includes the reading of the new folder's
    // files.
    const PackToolOutcome outcome = co_await std::move(cloning);
    AccessRequestStore::shared().setRequest(chatID, requestID);
    co_return outcome;
}

QCoro::Task<std::variant<Inside, QString>> cloneIntoThisProject(QString address, std::optional<QString> name,
                                                               QString chatID,
                                                               duzudevi::CancellationToken cancellation,
                                                               CloneServices services)
{
    // Room is made before the clone starts: a project that is itself a repository is first turned
    // into a folder holding it. If that fails, nothing is cloned.
    QCoro::Task<std::variant<RoomInProject, QString>> makingRoom = makeRoomInProject(chatID, cancellation);
    const std::variant<RoomInProject, QString> room = co_await std::move(makingRoom);
    if (const auto* failure = std::get_if<QString>(&room))
        co_return *failure;
    const RoomInProject& made = std::get<RoomInProject>(room);

    // Captures are copies, so a repeated attempt gets the same address, name and project. Making
    // room stays outside the attempt and is not repeated with it.
    std::function<QCoro::Task<QString>()> attempt = [clone = services.cloneIntoProject, address, name,
                                                     project = made.project] { return clone(address, name, project); };
    QString folder;
    std::optional<QString> failure;
    try {
        QCoro::Task<QString> cloning = duzudevi::withGitHubSignIn(attempt, cancellation);
        folder = co_await std::move(cloning);
    } catch (const std::exception& error) {
        // The project may already have been rearranged when the clone fails, so the text adds a
        // note built from what was moved.
        failure = notClonedText(error) + restructureNote(made.moved, made.project->name());
    }
    if (failure)
        co_return *failure;
    // Describes the new folder with the project details gathered while making room, so the caller
    // can name both.
    co_return insideOf(made, folder);
}

QString cloneDisplay(const QUrl& url)
{
    const QString shown = repositoryDisplayName(url);
    const QString scheme = url.scheme().toLower();
    if (scheme == QStringLiteral("https"))
        return shown;
    // Lower-cased so that it can be compared with the start of the display name.
    const QString host = url.host(QUrl::FullyEncoded).toLower();
    QString authority = host;
    // QUrl gives -1 when the address names no port, and the authority is then the bare host.
    if (url.port() >= 0)
        authority += u':' + QString::number(url.port());
    // The host is cut from the display name so it does not appear twice. With host "git.test" and
    // port 8080, "git.test/team/app" leaves "/team/app", which follows "git.test:8080". A GitHub
    // name such as "owner/repo" has no host in front and gets a "/" instead.
    const QString path = shown.startsWith(host) ? shown.mid(host.size()) : u'/' + shown;
    return scheme + QStringLiteral("://") + authority + path;
}

} // namespace vosk::ProjectTools
