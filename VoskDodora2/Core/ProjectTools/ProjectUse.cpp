/*
 * Lets a chat's agent reach another project's folder, asking the person first unless the project's
 * switch spares the question. useProject splits a named call two ways: a path to a folder that is
 * no project yet goes to addFolderAsProject, and anything else is matched to a known project by
 * resolveProject. The join to the chat comes only after the question is settled, and toldOf then
 * adds the folder's files to a successful answer. Because the person may take long to answer, the
 * manager is looked up again after the wait instead of being kept across it.
 */
#include "Core/ProjectTools/ProjectReach.h"

#include "Core/AccessRequests/AccessRequestStore.h"
#include "Core/Approvals/AbbreviatingHome.h"
#include "Core/ChatLookup/ChatLookup.h"
#include "Configuration/Vidiv.h"
#include "Foundation/Paths.h"
#include "Foundation/UserFacingError.h"
#include "Core/ProjectTools/ProjectTools.h"
#include "Core/ProjectTools/ProjectUseSwitch.h"
#include "Core/Projects/ProjectIntake.h"
#include "Projects/ProjectModel.h"
#include "Projects/ProjectsManager.h"
#include "Core/Shell/ShellToolArguments.h"

#include <QFileInfo>
#include <QUuid>

namespace vosk::ProjectTools {

namespace {

using duzudevi::ProjectModel;
namespace Paths = duzudevi::Paths;

// An answer that, when it succeeded, goes on to tell the agent about the
// folder it now reaches.
struct Reached {
    PackToolOutcome outcome;
    // None on every failure, so toldOf lists files only for a folder the chat has joined.
    std::optional<QString> folder;
};

// Takes the answer by value, so the coroutine's own frame keeps it alive while the files are read.
// Without a folder the message goes out unchanged.
QCoro::Task<PackToolOutcome> toldOf(Reached reached)
{
    if (reached.folder) {
        QCoro::Task<QString> reading = reachedFilesText(*reached.folder);
        reached.outcome.message += co_await std::move(reading);
    }
    co_return std::move(reached.outcome);
}

// A whole path to a folder that is no project yet; none sends the call down
// the project branch.
std::optional<QString> folderToAdd(const QString& name, const QString& chatID)
{
    // Only text starting with "/" or "~" counts as a path: "notes" goes straight to the project
    // branch, while "~/notes" is looked at further.
    if (!name.startsWith(u'/') && !name.startsWith(u'~'))
        return std::nullopt;
    duzudevi::ProjectsManager* manager = ChatLookup::projectsManager();
    // A path that findProject already matches is left to the project branch, so a known project is
    // not added a second time. A missing manager gives none too, and resolveProject then answers
    // that projects are unavailable.
    if (!manager || findProject(name, *manager, chatID))
        return std::nullopt;
    const QString folder = expandPath(name, chatID);
    // A path to a file, or to nothing, is none as well; resolveProject then looks the name up once
    // more and words the failure.
    if (!QFileInfo(folder).isDir())
        return std::nullopt;
    return folder;
}

// The project to ask about, or the call's whole answer when none is needed.
std::variant<std::shared_ptr<ProjectModel>, PackToolOutcome> resolveProject(const QString& name, const QString& chatID)
{
    duzudevi::ProjectsManager* manager = ChatLookup::projectsManager();
    if (!manager)
        return projectsUnavailable();
    std::shared_ptr<ProjectModel> project = findProject(name, *manager, chatID);
    if (!project)
        return PackToolOutcome::failure(
            QStringLiteral("There is no project named ") + name
            + QStringLiteral(" on this computer, and no folder at that path. list_projects lists the projects; a folder "
                             "that is not a project yet is added by calling use_project with its whole path."));
    // Two cases succeed without a question: the project is the chat's own, or the chat's project
    // already has its id among the used ones. A chat without a project skips both checks.
    if (const std::shared_ptr<ProjectModel> chatProject = ChatLookup::project(chatID)) {
        if (chatProject->id() == project->id())
            return PackToolOutcome::plain(
                true, project->name() + QStringLiteral(" is this chat's project: its folder is the project root."));
        if (chatProject->usedProjectIDs().contains(project->id()))
            return PackToolOutcome::plain(true, chatProject->name() + QStringLiteral(" already uses ") + project->name()
                                                    + QStringLiteral(": it is reached by its path, ") + project->path()
                                                    + u'.');
    }
    return project;
}

// False also when the manager, the project or its folder is missing, so a doubtful case leads to a
// question and not past it.
bool isSetToBeUsedWithoutAsking(const QString& projectID)
{
    const duzudevi::ProjectsManager* manager = ChatLookup::projectsManager();
    const std::shared_ptr<ProjectModel> project = manager ? manager->project(projectID) : nullptr;
    const std::optional<QString> folder = project ? project->url() : std::nullopt;
    return folder && ProjectUseSwitch::isOn(*folder);
}

// Always Allow: from now on any chat reaches the project without a question.
// A failed save leaves the switch as it was; this call goes on as allowed.
void turnOnUseWithoutAsking(const ProjectModel& project)
{
    // The switch is a file kept by project folder, so a project without one has nowhere to save
    // it.
    const std::optional<QString> folder = project.url();
    if (!folder)
        return;
    // The catch keeps a failed save from ending useProject: the person has already said yes, so
    // the join still follows and the failure goes to the log.
    try {
        ProjectUseSwitch::set(true, *folder);
    } catch (const std::exception& error) {
        duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::error,
                                       QStringLiteral("Use Without Asking could not be saved"),
                                       {{QStringLiteral("action"), QStringLiteral("set_use_without_asking")},
                                        {QStringLiteral("project_id"), project.id()},
                                        {QStringLiteral("error"), duzudevi::UserFacingError::descriptionOf(error)}});
    }
}

// The project as it is now, joined; a failure when it or the projects went
// away while the person was asked.
std::variant<Joined, PackToolOutcome> joinProject(const QString& projectID, const QString& projectName,
                                                  const QString& chatID)
{
    // Looked up afresh by id, because the model fetched before the question may have left the
    // manager by now. The name is passed in, as a vanished project can no longer give one.
    duzudevi::ProjectsManager* manager = ChatLookup::projectsManager();
    if (!manager)
        return projectsUnavailable();
    const std::shared_ptr<ProjectModel> project = manager->project(projectID);
    if (!project)
        return PackToolOutcome::failure(projectName + QStringLiteral(" is no longer on this device."));
    // join gives either the joined folder or a text saying why not; the text is wrapped here so
    // that reachedProject meets a single kind of failure.
    std::variant<Joined, QString> joined = join(project, chatID, *manager);
    if (const QString* failure = std::get_if<QString>(&joined))
        return PackToolOutcome::failure(*failure);
    return std::get<Joined>(std::move(joined));
}

// Opens with the reason for the access: after a question the agent reads "The user allowed it. ",
// and with the switch on it reads that the project is set to be used without asking.
Reached reachedProject(std::variant<Joined, PackToolOutcome> joined, const QString& projectName, bool asked)
{
    if (PackToolOutcome* failure = std::get_if<PackToolOutcome>(&joined))
        return {std::move(*failure), std::nullopt};
    const Joined& reached = std::get<Joined>(joined);
    const QString opening = asked ? QStringLiteral("The user allowed it. ")
                                  : projectName + QStringLiteral(" is set to be used without asking. ");
    return {PackToolOutcome::plain(true, opening + reached.whereItIs), reached.folder};
}

// Makes the folder a project where it is and joins it.
Reached addedFolder(const QString& folder, const QString& name, const QString& chatID)
{
    duzudevi::ProjectsManager* manager = ChatLookup::projectsManager();
    if (!manager)
        return {projectsUnavailable(), std::nullopt};
    std::shared_ptr<ProjectModel> project;
    // The exception becomes an outcome here, so the caller still gets to take its request off the
    // chat.
    try {
        project = ProjectIntake::addFolderInPlace(folder, *manager, true);
    } catch (const std::exception& error) {
        return {PackToolOutcome::failure(name + QStringLiteral(" could not be added as a project: ")
                                         + duzudevi::UserFacingError::descriptionOf(error)),
                std::nullopt};
    }
    std::variant<Joined, QString> joined = join(project, chatID, *manager);
    if (const QString* failure = std::get_if<QString>(&joined))
        return {PackToolOutcome::failure(*failure), std::nullopt};
    const Joined& reached = std::get<Joined>(joined);
    return {PackToolOutcome::plain(true, QStringLiteral("The user allowed it: ") + name
                                             + QStringLiteral(" is now a project in its own folder, nothing moved. ")
                                             + reached.whereItIs),
            reached.folder};
}

// The strings are taken by value and live in this coroutine's frame, so they stay valid however
// long the person takes to answer.
QCoro::Task<PackToolOutcome> addFolderAsProject(QString folder, QString chatID,
                                                duzudevi::CancellationToken cancellation)
{
    // The last part of the path serves as the name in the question and the answers: "/work/notes"
    // becomes "notes".
    const QString name = Paths::lastComponent(folder);
    // Refused before the person is asked: no answer could make it a project.
    if (const std::optional<QString> refusal = folderRefusal(folder))
        co_return PackToolOutcome::failure(*refusal);
    const QUuid requestID = QUuid::createUuid();
    const AccessRequestTarget target{
        AccessRequestTarget::AddFolder{name, folder, abbreviatingHome(Paths::standardized(folder))}};
    QCoro::Task<AccessRequestAnswer> asking
        = AccessRequestStore::shared().ask(chatID, target, false, cancellation, requestID);
    const AccessRequestAnswer answer = co_await std::move(asking);
    if (const std::optional<QString> refusal = answerText(answer, QStringLiteral("adding ") + name
                                                                      + QStringLiteral(" as a project")))
        co_return PackToolOutcome::failure(*refusal);
    // The folder is added and joined while the request is still on the chat. The request is then
    // cleared by its id before toldOf runs, so a slow file listing does not hold it there.
    Reached added = addedFolder(folder, name, chatID);
    AccessRequestStore::shared().setRequest(chatID, requestID);
    co_return co_await toldOf(std::move(added));
}

} // namespace

QCoro::Task<PackToolOutcome> useProject(duzudevi::Json input, QString chatID, duzudevi::CancellationToken cancellation)
{
    const std::optional<QString> name
        = ShellSessions::trimmedStringArgument(input, "name");
    if (!name)
        co_return PackToolOutcome::failure(
            QStringLiteral("name is required: a project's name, as list_projects gives it."));
    // Tried before resolveProject, which would answer an unknown folder with a failure.
    if (const std::optional<QString> folder = folderToAdd(*name, chatID))
        co_return co_await addFolderAsProject(*folder, chatID, cancellation);

    std::variant<std::shared_ptr<ProjectModel>, PackToolOutcome> resolved = resolveProject(*name, chatID);
    if (PackToolOutcome* answered = std::get_if<PackToolOutcome>(&resolved))
        co_return std::move(*answered);
    const std::shared_ptr<ProjectModel> project = std::get<std::shared_ptr<ProjectModel>>(resolved);
    // Id and name are copied before the question, so joinProject can look the project up again and
    // still name it if it is gone.
    const QString projectID = project->id();
    const QString projectName = project->name();

    // A question only when the project is not set to be used without asking;
    // only a question this call asked is taken off the chat again.
    std::optional<QUuid> requestID;
    if (!isSetToBeUsedWithoutAsking(projectID)) {
        requestID = QUuid::createUuid();
        const AccessRequestTarget target{AccessRequestTarget::Project{projectID, projectName}};
        QCoro::Task<AccessRequestAnswer> asking
            = AccessRequestStore::shared().ask(chatID, target, false, cancellation, *requestID);
        const AccessRequestAnswer answer = co_await std::move(asking);
        if (const std::optional<QString> refusal = answerText(answer, QStringLiteral("using ") + projectName))
            co_return PackToolOutcome::failure(*refusal);
        // Plain Allow leaves the switch alone. The switch is set before the join, so it stays on
        // even when joining then fails.
        if (answer == AccessRequestAnswer::allowedAlways)
            turnOnUseWithoutAsking(*project);
    }
    std::variant<Joined, PackToolOutcome> joined = joinProject(projectID, projectName, chatID);
    // Cleared whether or not the join succeeded. With the switch on there is no id, which is also
    // how reachedProject learns that nobody was asked.
    if (requestID)
        AccessRequestStore::shared().setRequest(chatID, *requestID);
    co_return co_await toldOf(reachedProject(std::move(joined), projectName, requestID.has_value()));
}

} // namespace vosk::ProjectTools
