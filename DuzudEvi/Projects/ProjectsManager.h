#pragma once

#include "Foundation/Date.h"
#include "Projects/ProjectModel.h"
#include "Storage/AgentScope.h"
#include "Storage/StoreContext.h"

#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace duzudevi {

// The app's one list of projects, kept sorted by last edit, newest first.
//
// Two storage modes, fixed at creation:
// - projects folder: every non-hidden sub-folder of the user-projects folder
//   is a project, its state folder named by the folder's name; the app owns
//   the folders, so deleting and renaming reach the disk;
// - projects anywhere: the active entries of the locations registry are the
//   projects, their state folders named by registry id; the folders are the
//   person's, so deleting only takes a project off the list and renaming is
//   refused. Sub-folders of the adopted folder are registered on every load.
//
// Lives on the GUI thread. Models are shared: a view may keep one after it
// left the list. Only renameProject() reports failures; everything else logs.
class ProjectsManager : public QObject {
    Q_OBJECT

public:
    using ProjectList = std::vector<std::shared_ptr<ProjectModel>>;

    // Loads the list at once and installs itself as the context's chat
    // store's project-activity handler (held weakly). Without an adopted
    // folder the user-projects folder is adopted.
    ProjectsManager(bool projectsAnywhere, const StoreContext& context,
                    std::optional<QString> adoptedDirectory = std::nullopt, QObject* parent = nullptr);

    const ProjectList& projects() const { return m_projects; }
    void setProjects(ProjectList projects);
    bool projectsAnywhere() const { return m_projectsAnywhere; }
    const std::optional<QString>& adoptedDirectory() const { return m_adoptedDirectory; }

    // Loading.
    void discoverProjects();
    void refresh() { discoverProjects(); }
    void loadProjectsFromLocations();
    void adoptProjectFolders();
    // Registers a folder (projects anywhere only) and reloads; the project
    // under the registry's id for the folder, or nothing.
    std::shared_ptr<ProjectModel> addProject(const QString& folder);

    // Lookups.
    std::shared_ptr<ProjectModel> project(const QString& id) const;
    std::shared_ptr<ProjectModel> projectNamed(const QString& name) const;

    // Changes.
    void removeProject(std::shared_ptr<ProjectModel> project);
    bool isProjectRemoved(const QString& id) const;
    void deleteProject(std::shared_ptr<ProjectModel> project);
    void deleteAllProjects();
    // The renamed project's new model, which takes the old one's place.
    // Throws ProjectRenameError, or FileSystemError when a move fails.
    std::shared_ptr<ProjectModel> renameProject(std::shared_ptr<ProjectModel> project, const QString& newName);
    // A free folder name in the user-projects folder for a suggestion.
    QString uniqueProjectName(const QString& suggestion) const;

    // What a chat of the project may reach; no root for an unknown project.
    AgentScope scope(const std::optional<QString>& projectId) const;

    // Used-project links. Both save the user's "project.json" and give false
    // only when it could not be written, the links then staying as they
    // were; adding the project itself or one it uses already changes nothing
    // and succeeds.
    bool addUsedProject(const ProjectModel& used, ProjectModel& user);
    bool removeUsedProject(const QString& id, ProjectModel& user);
    ProjectList usedProjects(const ProjectModel& project) const;
    ProjectList projectsUsing(const ProjectModel& project) const;

    // The chat store's report of activity in a project: moves its last-edit
    // date forward, without re-sorting the list.
    void noteProjectActivity(const QString& projectId, Date date);

signals:
    void projectsChanged();

private:
    // Both give nothing when the project's state file cannot be read: the
    // project stays out of the list until a later discovery reads it.
    std::shared_ptr<ProjectModel> openListedProject(const QString& name, const QString& path,
                                                    std::optional<Date> createdDate);
    std::shared_ptr<ProjectModel> openRegisteredProject(const QString& id, const QString& path, Date addedAt);
    void adoptFolder(const QString& name, const QString& path, std::optional<Date> createdDate);
    void replaceProjectsSorted(ProjectList projects);
    void dropProjectsWithId(const QString& id);
    void deleteProjectFiles(const ProjectModel& project);

    ProjectList m_projects;
    const bool m_projectsAnywhere;
    const std::shared_ptr<ProjectLocations> m_locations;
    ChatStore& m_chatStore;
    const std::optional<QString> m_adoptedDirectory;
};

} // namespace duzudevi
