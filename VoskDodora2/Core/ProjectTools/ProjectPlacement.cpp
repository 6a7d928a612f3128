/*
 * Decides where a new project or repository goes and words the result for the agent. For a place
 * outside the chat's project, a named path or the remembered folder is used, and the person is
 * asked when neither settles it. For a place inside, the project is first checked and then
 * converted so that it can hold another repository. Refusals travel as text in the result, and
 * exceptions from the questions, the file system and the conversion are turned into such text
 * here.
 */
#include "Core/ProjectTools/ProjectPlacement.h"

#include "Core/AccessRequests/AccessRequestStore.h"
#include "Core/Approvals/AbbreviatingHome.h"
#include "Core/ChatLookup/ChatLookup.h"
#include "Foundation/Paths.h"
#include "Git/GitManager.h"
#include "Core/ToolResults/ToolFailure.h"
#include "Core/ProjectTools/ProjectReach.h"
#include "Core/Projects/NewProjectsFolder.h"
#include "Projects/ProjectModel.h"
#include "Core/Projects/ProjectToFolderConversion.h"
#include "Core/Shell/ShellToolArguments.h"
#include "Storage/FileSystemError.h"
#include "Storage/MissingFolders.h"

#include <QFileInfo>

namespace vosk::ProjectTools {

namespace {

using Answer = AccessRequestAnswer;

QString placementRequiredText(const QString& projectName)
{
    return QStringLiteral("This chat is in ") + projectName
        + QStringLiteral(": pass placement, in_this_project when it belongs to ") + projectName
        + QStringLiteral("'s work, or separate when it is unrelated (then with brief, for the new chat that takes it "
                         "over).");
}

QString insideRefusalText(const QString& projectName)
{
    return projectName
        + QStringLiteral("'s folder is a git repository, or part of one, and on this computer it is the user's own: "
                         "nothing is made or cloned inside it, and it is never restructured. Use placement separate "
                         "(with path when the user named a place), then use_project from here if this work needs "
                         "both.");
}

// For texts and questions only; the work itself goes on with the full path.
QString shownFolder(const QString& folder)
{
    return abbreviatingHome(duzudevi::Paths::standardized(folder));
}

QString notMadeText(const QString& shown, const duzudevi::FileSystemError& failure)
{
    return shown + QStringLiteral(" could not be made: ") + failure.systemDescription();
}

// The place question for a named folder that is not the remembered one;
// none when the person allowed it.
QCoro::Task<std::optional<QString>> askAboutPlace(QString folder, QString shown, QString name, bool separate,
                                                  QString chatID, duzudevi::CancellationToken cancellation)
{
    // Carries the full folder along with its shown form, and whether the project will be separate,
    // so the question can state all of it.
    const AccessRequestTarget target{AccessRequestTarget::ProjectPlace{name, folder, shown, separate}};
    QCoro::Task<Answer> asking = AccessRequestStore::shared().ask(chatID, target, false, cancellation);
    const Answer answer = co_await std::move(asking);
    // Both kinds of consent count the same here. Any other answer becomes the text the agent
    // reads.
    if (answer == Answer::allowed || answer == Answer::allowedAlways)
        co_return std::nullopt;
    co_return textForAgent(answer, QStringLiteral("creating ") + name + QStringLiteral(" in ") + shown);
}

// Checks first, asks second, makes the folder last, so a refused or declined place leaves nothing
// on disk. The result is the parent folder, not the project's own.
QCoro::Task<std::variant<PlaceFolder, QString>> namedFolder(QString path, QString name, bool separate, QString chatID,
                                                            FolderQuestion question,
                                                            duzudevi::CancellationToken cancellation)
{
    const QString folder = expandPath(path, chatID);
    const QString shown = shownFolder(folder);
    const QFileInfo existing(folder);
    // A path that does not exist yet passes, since it is made below; only an existing file is
    // refused.
    if (existing.exists() && !existing.isDir())
        co_return shown + QStringLiteral(" is a file: path is the folder the new project goes in.");
    // The project folder the intake would refuse ("/", home, the app's own
    // data), refused before the person is asked and the place is made.
    if (const std::optional<QString> refusal = folderRefusal(duzudevi::Paths::appending(folder, name)))
        co_return *refusal;
    // Silent skips the question and also the making of missing folders: the caller gets the path
    // as it stands.
    if (question == FolderQuestion::silent)
        co_return PlaceFolder{folder};

    // The remembered folder for new projects needs no further question, even when the agent names
    // it as a path.
    if (!NewProjectsFolder::isNewProjectsFolder(folder)) {
        QCoro::Task<std::optional<QString>> asking = askAboutPlace(folder, shown, name, separate, chatID, cancellation);
        const std::optional<QString> refusal = co_await std::move(asking);
        if (refusal)
            co_return *refusal;
    }
    try {
        duzudevi::makeMissingFolders(folder);
    } catch (const duzudevi::FileSystemError& failure) {
        co_return notMadeText(shown, failure);
    }
    co_return PlaceFolder{folder};
}

// Asks only when no folder is remembered. The choice is then remembered, so the next project made
// without a path goes there with no question.
QCoro::Task<std::variant<PlaceFolder, QString>> rememberedOrChosenFolder(QString name, QString chatID,
                                                                         duzudevi::CancellationToken cancellation)
{
    if (const std::optional<QString> remembered = NewProjectsFolder::newProjectsFolder())
        co_return PlaceFolder{*remembered};
    std::optional<Answer> refused;
    QString chosen;
    try {
        QCoro::Task<QString> asking = AccessRequestStore::shared().askForProjectsFolder(name, chatID, cancellation);
        chosen = co_await std::move(asking);
    } catch (const AccessRequestAnswerError& notChosen) {
        refused = notChosen.answer();
    }
    // An empty optional equals no answer, so after a successful choice both tests fall through.
    // Declined is split off because its text asks the agent to find out a place; the other answers
    // use the common wording.
    if (refused == Answer::declined)
        co_return QStringLiteral("The user has not chosen where new projects go, so ") + name
            + QStringLiteral(" was not made. It needs a folder: ask them where, or pass path once they name one.");
    if (refused)
        co_return textForAgent(*refused, QStringLiteral("making ") + name);
    const QString folder = duzudevi::Paths::standardized(chosen);
    NewProjectsFolder::rememberNewProjectsFolder(folder);
    co_return PlaceFolder{folder};
}

} // namespace

// Without a project the placement argument is not read, so even an unknown value does no harm
// there. Inside a project it must be given: there is no default between the two, and the refusal
// names the project so that the agent can choose.
std::variant<Placement, QString> placement(const duzudevi::Json& input, const QString& chatID)
{
    const std::shared_ptr<duzudevi::ProjectModel> project = ChatLookup::project(chatID);
    if (!project)
        return Placement::none;
    const std::optional<QString> given =
        ShellSessions::trimmedStringArgument(input, "placement");
    if (!given)
        return placementRequiredText(project->name());
    if (*given == QStringLiteral("in_this_project"))
        return Placement::inThisProject;
    if (*given == QStringLiteral("separate"))
        return Placement::separate;
    return QStringLiteral("placement must be one of: in_this_project, separate.");
}

// None also when the chat has no project or the project has no folder; makeRoomInProject and its
// caller report those cases themselves.
std::optional<QString> checkInsideProject(const QString& chatID)
{
    const std::shared_ptr<duzudevi::ProjectModel> project = ChatLookup::project(chatID);
    if (!project || !project->url())
        return std::nullopt;
    // The folder may have become a repository since the layout was last read, so it is read again
    // before the test.
    project->refreshLayout();
    // The second test finds a repository further up: a project at /work/mono/app is no repository
    // itself, but is refused when /work/mono is one.
    if (project->layout().isRepository() || duzudevi::GitManager::repositoryRoot(*project->url()))
        return insideRefusalText(project->name());
    return std::nullopt;
}

// The question setting reaches only a named path. Without one, the person is asked whenever no
// folder is remembered, whatever the setting.
QCoro::Task<std::variant<PlaceFolder, QString>> newProjectFolder(std::optional<QString> path, QString name,
                                                                 bool separate, QString chatID,
                                                                 FolderQuestion question,
                                                                 duzudevi::CancellationToken cancellation)
{
    if (path) {
        QCoro::Task<std::variant<PlaceFolder, QString>> named =
            namedFolder(*path, name, separate, chatID, question, cancellation);
        co_return co_await std::move(named);
    }
    QCoro::Task<std::variant<PlaceFolder, QString>> remembered = rememberedOrChosenFolder(name, chatID, cancellation);
    co_return co_await std::move(remembered);
}

// Tells the agent how to address the new repository: "api" means paths starting with api/ and git
// tools taking repository api. When the project was converted, its older files have moved too, so
// the second part gives their new prefix.
QString insideText(const Inside& inside)
{
    QString text = QStringLiteral("From your next round it is the repository ") + inside.name
        + QStringLiteral(" in the project root: its paths start with ") + inside.name
        + QStringLiteral("/, and git tools take repository ") + inside.name + u'.';
    if (inside.moved)
        text += u' ' + inside.projectName
            + QStringLiteral(" was one repository, so it is now a plain folder holding it: its files are under ")
            + *inside.moved + QStringLiteral("/ (what was Sources/App.swift is now ") + *inside.moved
            + QStringLiteral("/Sources/App.swift), and git tools take repository ") + *inside.moved + u'.';
    return text;
}

// Begins with a space because it follows a failure's sentence; empty when no move took place.
QString restructureNote(const std::optional<QString>& moved, const QString& projectName)
{
    if (!moved)
        return {};
    return u' ' + projectName
        + QStringLiteral(" did become a plain folder holding its own repository, now under ") + *moved
        + QStringLiteral("/: paths into it start with ") + *moved + QStringLiteral("/, and git tools take repository ")
        + *moved + u'.';
}

// Converts the project when needed and gives back the project with the folder name its former
// repository moved to, if it moved. The conversion may wait for the project's other chats, so this
// can stay suspended for a while.
QCoro::Task<std::variant<RoomInProject, QString>> makeRoomInProject(QString chatID,
                                                                    duzudevi::CancellationToken cancellation)
{
    const std::shared_ptr<duzudevi::ProjectModel> project = ChatLookup::project(chatID);
    if (!project)
        co_return QStringLiteral("This chat is no longer in a project.");
    std::optional<QString> moved;
    std::optional<QString> failure;
    try {
        QCoro::Task<std::optional<QString>> converting = convertProjectToFolder(project, chatID, cancellation);
        moved = co_await std::move(converting);
    } catch (const ToolFailure& refused) {
        // Stands before the general handler so that a refusal keeps its own message instead of
        // becoming "Stopped."
        failure = refused.message();
    } catch (const std::exception&) {
        // The task was cancelled while the project's other chats were waited for.
        failure = QStringLiteral("Stopped.");
    }
    if (failure)
        co_return *failure;
    co_return RoomInProject{project, moved};
}

// The name comes from the folder that was really made: /work/Shop/api gives "api", which is also
// the prefix insideText tells the agent to use.
Inside insideOf(const RoomInProject& room, const QString& folder)
{
    return {duzudevi::Paths::lastComponent(folder), room.project->name(), folder, room.moved};
}

} // namespace vosk::ProjectTools
