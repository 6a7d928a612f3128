/*
 * Answers a create_project call in stages: the arguments are checked, the placement is settled,
 * and only then is anything made. One route makes a repository inside the chat's own project. The
 * other makes a project folder elsewhere and lists it, after which it either joins the calling
 * chat or is handed to a new chat with a brief. The folder, repository and template work on both
 * routes goes through ProjectIntake, whose exceptions are caught here and become text for the
 * agent. The projects list may disappear while a step is suspended, so it is held weakly and
 * tested again afterwards.
 */
#include "Core/ProjectTools/ProjectCreation.h"

#include "Core/ChatLookup/ChatLookup.h"
#include "Storage/ChatModel.h"
#include "Core/Probes/ProjectProbe.h"
#include "Core/ProjectTools/ProjectReach.h"
#include "Core/ProjectTools/ProjectTools.h"
#include "Core/Projects/FolderNameRule.h"
#include "Core/Projects/IntakeError.h"
#include "Core/Projects/ProjectIntake.h"
#include "Projects/ProjectModel.h"
#include "Projects/ProjectsManager.h"
#include "Core/Roadmap/RoadmapPrompts.h"
#include "Core/Roadmap/RoadmapStore.h"
#include "Core/Shell/ShellToolArguments.h"
#include "Storage/ChatStore.h"

namespace vosk::ProjectTools {

namespace {

// What create_project was asked for, once its arguments passed their checks.
struct CreationRequest {
    // Trimmed, and already accepted by the intake's folder name rule.
    QString name;
    // Empty when no template was asked for; an unknown template name never gets this far.
    std::optional<ProjectTemplate> projectTemplate;
    // Stays true unless the call passes a JSON false, which is refused together with a template.
    bool git = true;
};

// The request, or the text of the first argument check that failed.
std::variant<CreationRequest, QString> creationRequest(const duzudevi::Json& input)
{
    CreationRequest request;
    const std::optional<QString> name = ShellSessions::trimmedStringArgument(input, "name");
    if (!name)
        return QStringLiteral("name is required: what the user would call it.");
    // The name becomes a folder's name, so a bad one is refused here, before the person is asked
    // about a place and before any folder is made.
    if (const std::optional<QString> refusal = ProjectIntake::folderNameRefusal(*name))
        return *refusal;
    request.name = *name;
    // A template that is given but unknown is refused rather than ignored; otherwise the agent
    // would get an empty repository where it expected files.
    if (const std::optional<QString> given = ShellSessions::trimmedStringArgument(input, "template")) {
        if (*given == QStringLiteral("ios_app"))
            request.projectTemplate = ProjectTemplate::iOSApp;
        else if (*given == QStringLiteral("game"))
            request.projectTemplate = ProjectTemplate::game;
        else
            return QStringLiteral("template must be one of: ios_app, game.");
    }
    // Only a JSON Boolean counts; "false" as text is no answer.
    if (const duzudevi::Json* git = ShellSessions::argument(input, "git"); git && git->is_boolean())
        request.git = git->get<bool>();
    // As git starts out true, this needs an explicit false: template "game" with git false is
    // refused, while "game" with git true or left out passes.
    if (request.projectTemplate && !request.git)
        return QStringLiteral("A template is always a git repository: leave git out.");
    return request;
}

// The creation method recorded in the intake's properties. The template is tested first, because a
// template request also has git set: "game" with git true gives "template", not
// "empty_repository".
QString creationMethod(const CreationRequest& request)
{
    if (request.projectTemplate)
        return QStringLiteral("template");
    return request.git ? QStringLiteral("empty_repository") : QStringLiteral("empty_folder");
}

// Walks the history from its newest entry back and stops at the first user prompt, passing over
// entries of other kinds such as those that follow it in the current turn. Empty when the store
// has no such chat or the chat has no prompt yet.
QString lastUserPrompt(const QString& chatID)
{
    const std::shared_ptr<duzudevi::ChatModel> chat = duzudevi::ChatStore::shared().model(chatID);
    if (!chat)
        return {};
    const std::vector<duzudevi::ConversationEntry>& history = chat->conversationHistory();
    for (auto entry = history.rbegin(); entry != history.rend(); ++entry)
        if (const auto* prompt = entry->as<duzudevi::ConversationEntry::UserPrompt>())
            return prompt->content;
    return {};
}

PackToolOutcome createdOutcome(QString message)
{
    return PackToolOutcome::plain(true, std::move(message));
}

// The in_this_project route. The project itself is checked first, so a project that is a
// repository gets that refusal even when the request also asked for a plain folder. Both checks
// come before createInThisProject, which may restructure the project.
QCoro::Task<PackToolOutcome> createInside(CreationRequest request, QString chatID,
                                          duzudevi::CancellationToken cancellation)
{
    if (const std::optional<QString> refusal = checkInsideProject(chatID))
        co_return PackToolOutcome::failure(*refusal);
    if (!request.git)
        co_return PackToolOutcome::failure(
            QStringLiteral("Inside a project, a plain folder is only a folder: make it with the file tools. "
                           "create_project makes a repository here."));
    QCoro::Task<std::variant<Inside, QString>> creating =
        createInThisProject(request.name, request.projectTemplate, chatID, cancellation);
    const std::variant<Inside, QString> made = co_await std::move(creating);
    if (const auto* failure = std::get_if<QString>(&made))
        co_return PackToolOutcome::failure(*failure);
    // Refers into the variant above, which lives in the coroutine until the text is built.
    const Inside& inside = std::get<Inside>(made);
    // The kind is always worded as a repository here, since a request without git was turned away
    // above.
    co_return createdOutcome(QStringLiteral("Created ") + inside.name + QStringLiteral(" inside ") + inside.projectName
                        + QStringLiteral(": ") + kindPhrase(request.projectTemplate, true) + QStringLiteral(". ")
                        + insideText(inside) + templateNote(request.projectTemplate, inside.folder));
}

// The answer for a project that joined the calling chat: what was made, where it is, then the
// template's note. The roadmap is added only for a template; an empty repository or plain folder
// gets none.
QString joinedText(const CreationRequest& request, const Joined& joined, const QString& chatID)
{
    QString text = QStringLiteral("Created ") + joined.name + QStringLiteral(": ")
        + kindPhrase(request.projectTemplate, request.git) + QStringLiteral(". ") + joined.whereItIs
        + templateNote(request.projectTemplate, joined.folder);
    if (request.projectTemplate)
        text += roadmapNote(chatID, joined.folder);
    return text;
}

} // namespace

// Uses the default wait, which gives a new chat 30 seconds to report its start.
QCoro::Task<PackToolOutcome> createProject(duzudevi::Json input, QString chatID, duzudevi::CancellationToken cancellation)
{
    QCoro::Task<PackToolOutcome> creating = createProject(std::move(input), chatID, cancellation, HandOffWait());
    co_return co_await std::move(creating);
}

// The arguments are taken by value, so they stay alive in the coroutine across each suspension.
// Each check returns its refusal as a failed outcome, and the order matters: name, template and
// git first, then placement, then the folder question, so that the person is not asked about a
// call that would be refused for its arguments anyway.
QCoro::Task<PackToolOutcome> createProject(duzudevi::Json input, QString chatID,
                                           duzudevi::CancellationToken cancellation, HandOffWait handOffWait)
{
    const std::variant<CreationRequest, QString> checked = creationRequest(input);
    if (const auto* refusal = std::get_if<QString>(&checked))
        co_return PackToolOutcome::failure(*refusal);
    const CreationRequest request = std::get<CreationRequest>(checked);
    // A chat outside a project gives Placement::none, which is no refusal: it takes the same route
    // as separate below, except that the project joins this chat in the end.
    const std::variant<Placement, QString> placed = placement(input, chatID);
    if (const auto* refusal = std::get_if<QString>(&placed))
        co_return PackToolOutcome::failure(*refusal);
    const Placement where = std::get<Placement>(placed);
    if (where == Placement::inThisProject) {
        QCoro::Task<PackToolOutcome> inside = createInside(request, chatID, cancellation);
        co_return co_await std::move(inside);
    }

    const bool separate = where == Placement::separate;
    // May suspend for as long as the person takes to answer, and may already make the parent
    // folder when a path was named.
    QCoro::Task<std::variant<PlaceFolder, QString>> choosing = newProjectFolder(
        ShellSessions::trimmedStringArgument(input, "path"), request.name, separate, chatID, FolderQuestion::ask, cancellation);
    const std::variant<PlaceFolder, QString> place = co_await std::move(choosing);
    if (const auto* refusal = std::get_if<QString>(&place))
        co_return PackToolOutcome::failure(*refusal);
    // Asked after the folder, as the person may have just chosen where new projects go.
    const std::optional<QString> brief = separate ? ShellSessions::trimmedStringArgument(input, "brief") : std::nullopt;
    // The project's own folder does not exist yet, so a call without a brief leaves no project
    // behind. With no placement the brief is not read at all.
    if (separate && !brief)
        co_return PackToolOutcome::failure(QStringLiteral(
            "brief is required with placement separate: what the new chat is to do, written as the user's request."));

    // A QPointer turns null when the manager is destroyed. That can happen during the awaits
    // below, so a plain pointer taken here could dangle by the time it is used.
    QPointer<duzudevi::ProjectsManager> projects(ChatLookup::projectsManager());
    if (!projects)
        co_return projectsUnavailable();
    std::shared_ptr<duzudevi::ProjectModel> project;
    std::optional<QString> failure;
    try {
        QCoro::Task<std::shared_ptr<duzudevi::ProjectModel>> making = makeProject(
            request.name, request.projectTemplate, request.git, std::get<PlaceFolder>(place).path, projects);
        project = co_await std::move(making);
    } catch (const std::exception& error) {
        failure = QStringLiteral("The project could not be created: ") + duzudevi::UserFacingError::descriptionOf(error);
    }
    if (failure)
        co_return PackToolOutcome::failure(*failure);
    // Two cases end here: makeProject gave no project because the list went away before
    // registration, or the list went away after it. Without this test the join below would
    // dereference a null manager.
    if (!project || !projects)
        co_return projectsUnavailable();

    if (!separate) {
        // The project is made and listed by now; a refusal to join reports the reason and leaves
        // the project as it is.
        const std::variant<Joined, QString> joined = join(project, chatID, *projects);
        if (const auto* refusal = std::get_if<QString>(&joined))
            co_return PackToolOutcome::failure(*refusal);
        co_return createdOutcome(joinedText(request, std::get<Joined>(joined), chatID));
    }
    // The brief is set on this route, since a separate project without one returned above.
    QCoro::Task<HandOff> handing = handOff(project, *brief, chatID, handOffWait);
    const HandOff handed = co_await std::move(handing);
    // A success even when the new chat did not start, because the project exists either way;
    // handOffText words the difference.
    co_return createdOutcome(QStringLiteral("Created ") + handed.projectName + QStringLiteral(", a project of its own: ")
                        + kindPhrase(request.projectTemplate, request.git) + QStringLiteral(". ")
                        + handOffText(handed.projectName, handed.started));
}

// Works in a fixed order: folder, repository, template files, then the list. Registration comes
// after the files, so a step that throws leaves no half-made project listed, though the folder
// made so far stays on disk.
QCoro::Task<std::shared_ptr<duzudevi::ProjectModel>> makeProject(QString name,
                                                                std::optional<ProjectTemplate> projectTemplate,
                                                                bool git, QString parent,
                                                                QPointer<duzudevi::ProjectsManager> projects)
{
    const CreationRequest request{name, projectTemplate, git};
    // Built before the try block, because registration and the failure report both need the same
    // properties.
    const ProjectIntake::CreationProperties properties =
        ProjectIntake::creationProperties(creationMethod(request), projectTemplate, true);
    std::shared_ptr<duzudevi::ProjectModel> project;
    try {
        // From here on the intake's own name and folder are used, not the ones asked for, so the
        // later steps all follow what was really made.
        const ProjectIntake::NewFolder made = ProjectIntake::createFolder(name, parent, true);
        if (git) {
            QCoro::Task<void> initializing = ProjectIntake::initializeRepository(made.folder);
            co_await std::move(initializing);
        }
        if (projectTemplate) {
            QCoro::Task<void> writing = ProjectIntake::writeTemplate(*projectTemplate, made.name, made.folder);
            co_await std::move(writing);
        }
        // The folder stays; with the list gone there is nowhere to register it.
        if (!projects)
            co_return std::shared_ptr<duzudevi::ProjectModel>();
        // Uses the manager without suspending after the null test above, so it cannot go away in
        // between on the main thread.
        project = ProjectIntake::registerProject(made.name, made.folder, *projects, properties);
        if (projectTemplate)
            ProjectIntake::saveTemplateRepoType(QStringLiteral("."), made.folder, *projectTemplate);
    } catch (const std::exception& failure) {
        // Called for its report; the result is not used. The bare throw then passes on the same
        // exception, which lets the caller describe the original failure.
        ProjectIntake::failureReason(failure, properties);
        throw;
    }
    co_return project;
}

// Makes room first, then the repository. Making room can turn the project into a plain folder
// holding its former repository, so a later failure must still tell the agent about that move: its
// old paths no longer work.
QCoro::Task<std::variant<Inside, QString>> createInThisProject(QString name,
                                                              std::optional<ProjectTemplate> projectTemplate,
                                                              QString chatID,
                                                              duzudevi::CancellationToken cancellation)
{
    QCoro::Task<std::variant<RoomInProject, QString>> makingRoom = makeRoomInProject(chatID, cancellation);
    const std::variant<RoomInProject, QString> room = co_await std::move(makingRoom);
    if (const auto* failure = std::get_if<QString>(&room))
        co_return *failure;
    const RoomInProject& made = std::get<RoomInProject>(room);

    QString folder;
    std::optional<QString> failure;
    try {
        // A project without a folder throws an intake error, which the handler below words like
        // any other failure of this step.
        const std::optional<QString> projectFolder = made.project->url();
        if (!projectFolder)
            throw ProjectIntake::IntakeError(ProjectIntake::IntakeError::Kind::noProjectsDirectory);
        // The parent is the project's folder itself: name "api" in a project at /work/Shop is made
        // at /work/Shop/api.
        const ProjectIntake::NewFolder repository = ProjectIntake::createFolder(name, *projectFolder, false);
        QCoro::Task<void> initializing = ProjectIntake::initializeRepository(repository.folder);
        co_await std::move(initializing);
        if (projectTemplate) {
            QCoro::Task<void> writing =
                ProjectIntake::writeTemplate(*projectTemplate, repository.name, repository.folder);
            co_await std::move(writing);
            // Saved in the project's folder under the repository's name, "api" in the example
            // above. makeProject uses "." instead, as there the project folder is the repository.
            ProjectIntake::saveTemplateRepoType(repository.name, *projectFolder, *projectTemplate);
        }
        // The project's layout was read before this repository existed; reading it again makes the
        // project show it.
        made.project->refreshLayout();
        folder = repository.folder;
    } catch (const std::exception& error) {
        // The note is empty when nothing was moved, so it can be appended in every case.
        failure = QStringLiteral("The repository could not be created: ")
            + duzudevi::UserFacingError::descriptionOf(error) + restructureNote(made.moved, made.project->name());
    }
    if (failure)
        co_return *failure;
    co_return insideOf(made, folder);
}

// The git flag counts only without a template: none with false gives "an empty plain folder",
// while a game gives the same phrase whatever the flag.
QString kindPhrase(std::optional<ProjectTemplate> projectTemplate, bool git)
{
    if (!projectTemplate)
        return git ? QStringLiteral("an empty git repository") : QStringLiteral("an empty plain folder");
    return *projectTemplate == ProjectTemplate::game ? QStringLiteral("a git repository for a game")
                                                     : QStringLiteral("a git repository from the iOS App template");
}

// Starts with its own space or blank line, so callers append it straight after a finished
// sentence. A game gets a pointer to the next tool instead of a file tree; for the other template
// the tree is read from the folder, which must therefore be written already.
QString templateNote(std::optional<ProjectTemplate> projectTemplate, const QString& folder)
{
    if (!projectTemplate)
        return {};
    if (*projectTemplate == ProjectTemplate::game)
        return QStringLiteral(" It has no files yet: create_game is offered from your next round, to set it up with "
                              "Phaser for a 2D game or Three.js for a 3D one.");
    return QStringLiteral("\n\nIts files:\n") + fileTreeText(folder);
}

// Probes the new folder rather than the calling chat's project, so the answer depends on what was
// just made there.
QString roadmapNote(const QString& chatID, const QString& folder)
{
    const ProjectProbe probe = ProjectProbe::make(duzudevi::AgentScope(std::optional<QString>(folder)));
    if (!probe.roadmap)
        return {};
    const Roadmap roadmap = RoadmapStore(folder).read();
    // How the block is worded depends on the user's latest prompt in the calling chat: a detailed
    // one passes false as the last argument, a short one or none at all is judged by
    // promptIsDetailed in the same way.
    return QStringLiteral("\n\nThe project's roadmap, which is now on:\n")
        + roadmapPromptBlock(roadmap, true, !promptIsDetailed(lastUserPrompt(chatID)));
}

} // namespace vosk::ProjectTools
