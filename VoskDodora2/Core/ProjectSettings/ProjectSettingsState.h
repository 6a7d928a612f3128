#pragma once

#include "Core/Approvals/MacApprovalsGrant.h"
#include "Core/Repositories/ScopedRepository.h"
#include "Core/RunConfiguration/RepositoryRunConfiguration.h"
#include "Projects/ProjectsManager.h"

#include <QList>
#include <QObject>

#include <memory>
#include <vector>

namespace vosk {

// What one project's settings show, read from the project's stores: its run
// configuration and web-app repositories, whether the roadmap applies and is
// on, the "Use Without Asking" switch and the standing grants. It reads them
// again on reload() and whenever one of those stores announces a change (a
// run configuration's change on the next turn of the event loop). The two
// switches show the new value at once and then save; a save that fails is
// logged and the switch reads back what the file says. Nothing is shown to
// the person for a failed save. Main thread.
class ProjectSettingsState final : public QObject {
    Q_OBJECT

public:
    // Where the repository type is offered.
    enum class RepoTypeRow {
        // A folder without repositories that no repository encloses: no section.
        none,
        // No project folder: the section without its row.
        withoutRow,
        // A folder of repositories: a row leading to one type per repository.
        perRepository,
        // The project folder is, or lies in, one repository: its type ("." key).
        projectFolder,
    };

    ProjectSettingsState(std::shared_ptr<duzudevi::ProjectModel> project, duzudevi::ProjectsManager& projects,
                         QObject* parent = nullptr);

    const std::shared_ptr<duzudevi::ProjectModel>& project() const { return m_project; }
    duzudevi::ProjectsManager& projects() const { return m_projects; }

    const RunConfiguration& configuration() const { return m_configuration; }
    // The project's repositories whose type is web app, in the scope's order.
    const std::vector<ScopedRepository>& websites() const { return m_websites; }
    bool hasTemplate() const { return m_hasTemplate; }
    bool isRoadmapOn() const { return m_isRoadmapOn; }
    bool isUsedWithoutAsking() const { return m_isUsedWithoutAsking; }
    const QList<MacApprovals::Grant>& alwaysAllowed() const { return m_alwaysAllowed; }
    // The projects whose folders the project uses, in its order.
    duzudevi::ProjectsManager::ProjectList usedProjects() const;

    RepoTypeRow repoTypeRow() const;
    // The project folder's own type as a person reads it, "None" without one.
    QString projectFolderRepoType() const;

    void reload();
    void setUsedWithoutAsking(bool on);
    void setRoadmapOn(bool on);
    // False when the project's "project.json" could not be written.
    bool removeUsedProject(const QString& usedID);
    void removeGrant(const MacApprovals::Grant& grant);

signals:
    // Anything shown may differ.
    void changed();

private:
    std::optional<QString> folder() const { return m_project->url(); }

    std::shared_ptr<duzudevi::ProjectModel> m_project;
    duzudevi::ProjectsManager& m_projects;
    RunConfiguration m_configuration;
    std::vector<ScopedRepository> m_websites;
    bool m_hasTemplate = false;
    bool m_isRoadmapOn = true;
    bool m_isUsedWithoutAsking = false;
    QList<MacApprovals::Grant> m_alwaysAllowed;
};

} // namespace vosk
