/*
 * Builds the project list from disk and carries out changes to it. Discovery walks either the
 * sub-folders of the user-projects folder or the registry's active entries, keeps the models that
 * still match, opens the others through their state stores and sorts the result. Each new list
 * goes through setProjects(), which stores it and then emits projectsChanged(). Links between
 * projects are held as ids in the models, so they are looked up in the current list whenever they
 * are needed.
 */
#include "Projects/ProjectsManager.h"

#include "Configuration/Vidiv.h"
#include "Foundation/Paths.h"
#include "Projects/FolderCreationDate.h"
#include "Projects/ProjectRenameError.h"
#include "Storage/ChatStore.h"
#include "Storage/FileMover.h"
#include "Storage/FileSystemError.h"
#include "Storage/InvalidStateFolderNameError.h"
#include "Storage/PathComponent.h"
#include "Storage/ProjectDirectoryUtils.h"
#include "Storage/ProjectLocations.h"
#include "Storage/ProjectStateStore.h"

#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QUuid>

#include <algorithm>

namespace duzudevi {

namespace {

const QString breadcrumbCategory = QStringLiteral("project");

// A project's folder is held to where it led when it became a project.
std::shared_ptr<ProjectModel> withFolderResolution(std::shared_ptr<ProjectModel> project)
{
    project->ensureFolderResolution();
    return project;
}

void breadcrumb(const QString& message, std::optional<LogFields> fields)
{
    Vidiv::logger()->breadcrumb(message, breadcrumbCategory, VidivLogLevel::info, fields);
}

// Anything at the path counts, a dangling link included.
bool itemExists(const QString& path)
{
    // exists() follows a link and gives false when its target is gone, so the link itself is
    // tested too. Without that, a name held by a broken link would look free to renameProject()
    // and uniqueProjectName().
    const QFileInfo item(path);
    return item.exists() || item.isSymLink();
}

QString newProjectId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// The first model of each key wins.
template<class KeyOf>
QHash<QString, std::shared_ptr<ProjectModel>> indexBy(const ProjectsManager::ProjectList& projects, KeyOf keyOf)
{
    // Callers read the index with value(), which gives a null pointer for a key it lacks; that
    // null is how a folder or entry without a model is recognised.
    QHash<QString, std::shared_ptr<ProjectModel>> index;
    for (const std::shared_ptr<ProjectModel>& model : projects) {
        if (!index.contains(keyOf(*model)))
            index.insert(keyOf(*model), model);
    }
    return index;
}

// A new name must stand as one folder name beside the old one.
bool isPlainFolderName(const QString& name)
{
    // "Notes" can pass, while ".notes" and "a:b" cannot. A leading dot would also hide the folder,
    // and discovery lists only folders that are not hidden, so the project would drop out of the
    // list.
    return PathComponent::isSafe(name) && !name.startsWith(u'.') && !name.contains(u':');
}

// Ids come from files; one that is not a plain name must not become a path
// in the meta folder.
std::optional<ProjectStateStore> stateStoreForId(const QString& id, const QString& action)
{
    try {
        // Only the invalid-name error becomes an empty result, which makes the caller skip this
        // one project; an exception of another type passes through.
        return ProjectStateStore(id);
    } catch (const InvalidStateFolderNameError& error) {
        Vidiv::logError(QStringLiteral("A project's id cannot name its state folder"),
                 {{QStringLiteral("action"), action}, {QStringLiteral("project_id"), id}, {QStringLiteral("error"), error.message()}});
        return std::nullopt;
    }
}

void logUnreadableState(const FileSystemError& error, const QString& action)
{
    Vidiv::logError(QStringLiteral("A project's state could not be read; the project is left out for now"),
             {{QStringLiteral("action"), action}, {QStringLiteral("error"), error.message()}});
}

QStringList withoutId(QStringList ids, const QString& id)
{
    // The list is taken by value, so the caller's own list stays as it is, and an id that occurs
    // more than once is removed completely.
    ids.removeAll(id);
    return ids;
}

} // namespace

ProjectsManager::ProjectsManager(bool projectsAnywhere, const StoreContext& context,
                                 std::optional<QString> adoptedDirectory, QObject* parent)
    : QObject(parent)
    , m_projectsAnywhere(projectsAnywhere)
    , m_locations(context.projectLocations)
    , m_chatStore(context.chats)
    , m_adoptedDirectory(adoptedDirectory ? adoptedDirectory : Vidiv::userProjectsDirectory())
{
    // The signal sent by this first load reaches nobody, since nothing can be connected to an
    // object still under construction. Whoever creates the manager reads projects() afterwards.
    discoverProjects();
    // Only the newest manager hears project activity; a report after it is gone does nothing.
    m_chatStore.setOnProjectActivity([manager = QPointer<ProjectsManager>(this)](const QString& projectId, Date date) {
        if (manager)
            manager->noteProjectActivity(projectId, date);
    });
}

void ProjectsManager::setProjects(ProjectList projects)
{
    // The list is replaced before the signal, so a slot that calls projects() already sees the new
    // one. The order is taken as given; sorting is left to replaceProjectsSorted().
    m_projects = std::move(projects);
    emit projectsChanged();
}

void ProjectsManager::discoverProjects()
{
    if (m_projectsAnywhere) {
        loadProjectsFromLocations();
        return;
    }
    const std::optional<QString> userProjects = Vidiv::userProjectsDirectory();
    if (!userProjects) {
        Vidiv::logError(QStringLiteral("Failed to get UserProjects directory"), {{QStringLiteral("action"), QStringLiteral("discover_projects")}});
        // The list already in memory stays as it is and no signal is sent.
        return;
    }

    // Models are matched by path so that a view holding one keeps the same object across a
    // refresh. A folder that has gone from disk is not visited below, so its model drops out of
    // the new list.
    const auto byPath = indexBy(m_projects, [](const ProjectModel& model) { return model.path(); });
    ProjectList loaded;
    for (const ProjectDirectoryUtils::ListedFolder& folder : ProjectDirectoryUtils::projectFolders(*userProjects)) {
        if (const std::shared_ptr<ProjectModel> known = byPath.value(folder.path)) {
            known->refreshLayout();
            loaded.push_back(known);
        } else if (std::shared_ptr<ProjectModel> opened = openListedProject(folder.name, folder.path, folder.createdDate)) {
            loaded.push_back(std::move(opened));
        }
    }
    breadcrumb(QStringLiteral("Discovered %1 projects").arg(loaded.size()), std::nullopt);
    replaceProjectsSorted(std::move(loaded));
}

std::shared_ptr<ProjectModel> ProjectsManager::openListedProject(const QString& name, const QString& path,
                                                                 std::optional<Date> createdDate)
{
    try {
        // In this mode the folder's name is also the key of the state store; the id inside the
        // metadata is a separate value, which links and chats use.
        const ProjectMetadata metadata = ProjectStateStore(name).load(createdDate, std::nullopt);
        return withFolderResolution(std::make_shared<ProjectModel>(name, path, metadata));
    } catch (const FileSystemError& error) {
        logUnreadableState(error, QStringLiteral("discover_projects"));
        return nullptr;
    }
}

void ProjectsManager::loadProjectsFromLocations()
{
    // The list is still in the file that could not be read (the registry
    // reported why): adopting folders now would give them new ids and state
    // folders at every start. Nothing is listed or made until it reads again.
    if (m_locations->keepsUnreadFile())
        return;
    // Adoption has to come before the registry is read below, so that a folder registered now
    // appears in this same load.
    adoptProjectFolders();

    const auto byId = indexBy(m_projects, [](const ProjectModel& model) { return model.id(); });
    ProjectList loaded;
    for (const ProjectLocations::Location& location : m_locations->refreshedActiveLocations()) {
        const std::shared_ptr<ProjectModel> known = byId.value(location.id);
        // The id alone is not enough: a model has its path and name from when it was made. If an
        // id was at "/a/Old" and the registry now gives "/a/New", a new model named "New" replaces
        // the old one.
        if (known && known->path() == location.path) {
            known->refreshLayout();
            loaded.push_back(known);
        } else if (std::shared_ptr<ProjectModel> opened = openRegisteredProject(location.id, location.path, location.addedAt)) {
            loaded.push_back(std::move(opened));
        }
    }
    replaceProjectsSorted(std::move(loaded));
}

std::shared_ptr<ProjectModel> ProjectsManager::openRegisteredProject(const QString& id, const QString& path, Date addedAt)
{
    // One entry with an unusable id is passed over here, and the loop in
    // loadProjectsFromLocations() goes on with the others.
    const std::optional<ProjectStateStore> store = stateStoreForId(id, QStringLiteral("discover_projects"));
    if (!store)
        return nullptr;
    std::optional<ProjectMetadata> metadata;
    try {
        // An unreadable file and a missing one are kept apart: the first throws and leaves the
        // project out, the second gives an empty result and gets new metadata below. Treating both
        // alike would write fresh metadata over a state that merely failed to read.
        metadata = store->loadExistingMetadata();
    } catch (const FileSystemError& error) {
        logUnreadableState(error, QStringLiteral("discover_projects"));
        return nullptr;
    }
    if (!metadata) {
        // The folder's own creation date is preferred; the date it was added to the registry
        // stands in when the folder gives none.
        const Date created = folderCreationDate(path).value_or(addedAt);
        metadata = ProjectMetadata::make(id, created);
        store->save(*metadata);
    }
    // The store is passed along because the state folder is named by the id here, while the
    // model's name is the last part of the path.
    return withFolderResolution(std::make_shared<ProjectModel>(Paths::lastComponent(path), path, *metadata, *store));
}

void ProjectsManager::adoptProjectFolders()
{
    if (!m_adoptedDirectory)
        return;
    for (const ProjectDirectoryUtils::ListedFolder& folder : ProjectDirectoryUtils::projectFolders(*m_adoptedDirectory)) {
        // A folder the registry already knows keeps its id, so running this on every load
        // registers only new ones.
        if (!m_locations->id(folder.path))
            adoptFolder(folder.name, folder.path, folder.createdDate);
    }
}

void ProjectsManager::adoptFolder(const QString& name, const QString& path, std::optional<Date> createdDate)
{
    const QString action = QStringLiteral("adopt_project_folder");
    // A state folder may still be named after the project folder, as in the projects-folder mode.
    // Its id is kept as the registry id, so chats and links that refer to that id still find the
    // project.
    const ProjectStateStore nameStore(name);
    QString id;
    try {
        id = nameStore.load(createdDate, std::nullopt).id;
    } catch (const FileSystemError& error) {
        logUnreadableState(error, action);
        return;
    }
    // The id may come from an existing "project.json".
    const std::optional<ProjectStateStore> idStore = stateStoreForId(id, action);
    if (!idStore)
        return;
    // With a folder "Notes" whose state holds the id "AB12", the state folder "Notes" becomes
    // "AB12". If "AB12" already exists it is left alone and used. When name and id are equal, both
    // tests look at the same folder, so nothing is moved.
    if (nameStore.exists() && !idStore->exists()) {
        try {
            ProjectStateStore::rename(name, id);
        } catch (const FileSystemError& error) {
            Vidiv::logError(QStringLiteral("A project's state could not be moved to its id"),
                     {{QStringLiteral("action"), action}, {QStringLiteral("project_id"), id}, {QStringLiteral("error"), error.message()}});
            return;
        }
    }
    // Registration comes last: after a failed read or move the folder is still unregistered, so
    // the next load tries it again.
    m_locations->registerFolder(path, id);
}

std::shared_ptr<ProjectModel> ProjectsManager::addProject(const QString& folder)
{
    if (!m_projectsAnywhere)
        return nullptr;
    // The new id is only a proposal. The lookup below uses the id the registry returns, which can
    // be an earlier one for the same folder.
    const ProjectLocations::Location location = m_locations->registerFolder(folder, newProjectId());
    discoverProjects();
    // This is null when discovery left the project out, for example because its state could not be
    // read, even though the folder is now registered.
    std::shared_ptr<ProjectModel> added = project(location.id);
    if (added)
        added->recordFolderResolution();
    return added;
}

// Newest edit first; equal dates keep their order.
void ProjectsManager::replaceProjectsSorted(ProjectList projects)
{
    std::stable_sort(projects.begin(), projects.end(), [](const auto& left, const auto& right) {
        return left->lastEditedDate() > right->lastEditedDate();
    });
    setProjects(std::move(projects));
}

std::shared_ptr<ProjectModel> ProjectsManager::project(const QString& id) const
{
    const auto found = std::find_if(m_projects.begin(), m_projects.end(),
                                    [&](const auto& model) { return model->id() == id; });
    return found == m_projects.end() ? nullptr : *found;
}

std::shared_ptr<ProjectModel> ProjectsManager::projectNamed(const QString& name) const
{
    // Names need not be unique when projects may lie anywhere: "/a/Notes" and "/b/Notes" are both
    // "Notes", and the one nearer the front of the list is returned. Use the id where the exact
    // project matters.
    const auto found = std::find_if(m_projects.begin(), m_projects.end(),
                                    [&](const auto& model) { return model->name() == name; });
    return found == m_projects.end() ? nullptr : *found;
}

void ProjectsManager::noteProjectActivity(const QString& projectId, Date date)
{
    if (const std::shared_ptr<ProjectModel> model = project(projectId))
        model->markEdited(date);
}

void ProjectsManager::removeProject(std::shared_ptr<ProjectModel> project)
{
    // The registry is marked before the list changes, because a slot on projectsChanged() may
    // start a discovery, which would otherwise list the project again. The shared pointer passed
    // in keeps the model alive for the log line after it has left the list.
    m_locations->markRemoved(project->id());
    dropProjectsWithId(project->id());
    breadcrumb(QStringLiteral("Removed project: ") + project->name(), LogFields{{QStringLiteral("project_id"), project->id()}});
}

bool ProjectsManager::isProjectRemoved(const QString& id) const
{
    if (!m_projectsAnywhere)
        return false;
    // An id the registry does not know counts as not removed, the same as an active one.
    const std::optional<ProjectLocations::Location> location = m_locations->location(id);
    return location && location->removedAt.has_value();
}

void ProjectsManager::dropProjectsWithId(const QString& id)
{
    ProjectList kept = m_projects;
    std::erase_if(kept, [&](const auto& model) { return model->id() == id; });
    setProjects(std::move(kept));
}

void ProjectsManager::deleteProject(std::shared_ptr<ProjectModel> project)
{
    // The folder of a project that may lie anywhere is the person's: it stays.
    if (m_projectsAnywhere) {
        removeProject(std::move(project));
        return;
    }
    const QString id = project->id();
    // The project leaves the list first, so the loop below meets only the others and views let go
    // of it before its files disappear.
    dropProjectsWithId(id);
    for (const std::shared_ptr<ProjectModel>& user : m_projects) {
        // The test avoids a save for projects without the link. If a save fails, the id stays in
        // that project's list, but usedProjects() passes over ids it cannot find.
        if (user->usedProjectIDs().contains(id))
            user->setUsedProjectIDs(withoutId(user->usedProjectIDs(), id));
    }
    m_chatStore.deleteThreadsInProject(id);
    deleteProjectFiles(*project);
    breadcrumb(QStringLiteral("Deleted project: ") + project->name(),
               LogFields{{QStringLiteral("project_id"), id}, {QStringLiteral("project_name"), project->name()}});
}

void ProjectsManager::deleteProjectFiles(const ProjectModel& project)
{
    // The folder and the state are deleted in separate steps, so a failure in the first is logged
    // and the second still runs. A project folder that stays on disk is found again by the next
    // discovery.
    if (!project.path().isEmpty() && itemExists(project.path())) {
        try {
            ProjectDirectoryUtils::removeItem(project.path());
        } catch (const FileSystemError& error) {
            Vidiv::logError(QStringLiteral("Error deleting project folder: ") + error.message(),
                     {{QStringLiteral("project_id"), project.id()}, {QStringLiteral("action"), QStringLiteral("delete_project")}});
        }
    }
    try {
        project.store().deleteFolder();
    } catch (const FileSystemError& error) {
        Vidiv::logError(QStringLiteral("Error deleting project state: ") + error.message(),
                 {{QStringLiteral("project_id"), project.id()}, {QStringLiteral("action"), QStringLiteral("delete_project_state")}});
    }
}

void ProjectsManager::deleteAllProjects()
{
    // A copy is needed because deleteProject() replaces m_projects, which would invalidate the
    // iterators of a loop over the member itself.
    const ProjectList all = m_projects;
    for (const std::shared_ptr<ProjectModel>& model : all)
        deleteProject(model);
}

std::shared_ptr<ProjectModel> ProjectsManager::renameProject(std::shared_ptr<ProjectModel> project, const QString& newName)
{
    if (m_projectsAnywhere)
        throw ProjectRenameError(ProjectRenameError::Kind::notRenamable);
    const QString name = newName.trimmed();
    if (!isPlainFolderName(name))
        throw ProjectRenameError(ProjectRenameError::Kind::invalidName);
    if (project->path().isEmpty() || !itemExists(project->path()))
        throw ProjectRenameError(ProjectRenameError::Kind::projectMissing);
    // This has to come before the search for a taken name, where the project's own folder would
    // count as the obstacle.
    if (name == project->name())
        return project;

    const QString oldPath = project->path();
    // The new folder stays beside the old one: "/p/Old" renamed to "New" becomes "/p/New".
    const QString target = Paths::appending(Paths::parent(oldPath), name);
    // The state folder is checked as well, since one can exist without a project folder of that
    // name and would stand in the way of the state's move.
    if (itemExists(target) || ProjectStateStore(name).exists())
        throw ProjectRenameError(ProjectRenameError::Kind::nameTaken);

    // The folder moves first. If this throws, the state, the model and the list are all untouched.
    FileMover().moveWithoutReplacing(oldPath, target);
    try {
        ProjectStateStore::rename(project->name(), name);
    } catch (...) {
        try {
            FileMover().moveWithoutReplacing(target, oldPath);
        } catch (const FileSystemError&) {
            // The state error is the one to report; the folder stays renamed.
        }
        // By now the inner handler has ended, so this rethrows the error from the state's move and
        // not one from moving the folder back.
        throw;
    }

    // The metadata moved with the state folder; the model already holds it.
    auto renamed = withFolderResolution(std::make_shared<ProjectModel>(name, target, project->metadata()));
    ProjectList updated = m_projects;
    // The id is unchanged by a rename, so the new model takes the old one's position and links
    // from other projects keep working. A project that is no longer in the list goes to the front.
    const auto old = std::find_if(updated.begin(), updated.end(),
                                  [&](const auto& model) { return model->id() == project->id(); });
    if (old != updated.end())
        *old = renamed;
    else
        updated.insert(updated.begin(), renamed);
    setProjects(std::move(updated));

    breadcrumb(QStringLiteral("Renamed project: %1 -> %2").arg(project->name(), name),
               LogFields{{QStringLiteral("project_id"), project->id()}});
    return renamed;
}

QString ProjectsManager::uniqueProjectName(const QString& suggestion) const
{
    // For example, "a/b:c.git" becomes "a-b-c.git" and then "a-b-c".
    QString name = suggestion;
    // A NUL, like "/", cannot stand in a folder name.
    for (const QChar separator : {QChar(u'/'), QChar(u':'), QChar(u'\0')})
        name.replace(separator, u'-');
    name = name.trimmed();
    if (name.endsWith(QStringLiteral(".git")))
        name.chop(4);
    // A suggestion of ".git" is empty by now and becomes "Project", as does a name with a leading
    // dot, which would make a hidden folder.
    if (name.isEmpty() || name.startsWith(u'.'))
        name = QStringLiteral("Project");

    const std::optional<QString> userProjects = Vidiv::userProjectsDirectory();
    if (!userProjects)
        return name;
    QString candidate = name;
    // If "Notes" and "Notes 2" exist, the result is "Notes 3". Nothing is created or reserved, so
    // the name is free only at the moment of the check.
    for (int number = 2; itemExists(Paths::appending(*userProjects, candidate)); ++number)
        candidate = QStringLiteral("%1 %2").arg(name).arg(number);
    return candidate;
}

AgentScope ProjectsManager::scope(const std::optional<QString>& projectId) const
{
    // No id and an id that is not in the list lead to the same scope without a root.
    const std::shared_ptr<ProjectModel> model = projectId ? project(*projectId) : nullptr;
    if (!model || model->path().isEmpty())
        return AgentScope(std::nullopt, {}, std::nullopt, m_projectsAnywhere);

    QStringList usedFolders;
    // The project's own resolution comes first, then those of the projects it uses. Missing ones
    // are skipped, so the entries cannot be matched to the folders by position.
    std::vector<FolderResolution> resolutions;
    if (model->folderResolution())
        resolutions.push_back(*model->folderResolution());
    // Only direct links count: if A uses B and B uses C, a chat in A gets B's folder but not C's.
    for (const std::shared_ptr<ProjectModel>& used : usedProjects(*model)) {
        if (used->path().isEmpty())
            continue;
        usedFolders.append(used->path());
        if (used->folderResolution())
            resolutions.push_back(*used->folderResolution());
    }
    AgentScope scope(model->path(), usedFolders, std::nullopt, m_projectsAnywhere);
    scope.setFolderResolutions(resolutions);
    return scope;
}

bool ProjectsManager::addUsedProject(const ProjectModel& used, ProjectModel& user)
{
    if (used.id() == user.id() || user.usedProjectIDs().contains(used.id()))
        return true;
    return user.setUsedProjectIDs(user.usedProjectIDs() + QStringList{used.id()});
}

bool ProjectsManager::removeUsedProject(const QString& id, ProjectModel& user)
{
    return user.setUsedProjectIDs(withoutId(user.usedProjectIDs(), id));
}

ProjectsManager::ProjectList ProjectsManager::usedProjects(const ProjectModel& project) const
{
    ProjectList used;
    for (const QString& id : project.usedProjectIDs()) {
        // An id without a listed project is left out of the result but not erased from the links,
        // so it works again once that project is back in the list.
        if (std::shared_ptr<ProjectModel> model = this->project(id))
            used.push_back(std::move(model));
    }
    return used;
}

ProjectsManager::ProjectList ProjectsManager::projectsUsing(const ProjectModel& project) const
{
    ProjectList users;
    // Links are stored only on the using side, so finding the users means going through the whole
    // list.
    for (const std::shared_ptr<ProjectModel>& model : m_projects) {
        if (model->usedProjectIDs().contains(project.id()))
            users.push_back(model);
    }
    return users;
}

} // namespace duzudevi
