#pragma once

#include "Projects/ProjectModel.h"
#include "Projects/ProjectsManager.h"
#include "Storage/ProjectLocations.h"
#include "Support/RecordingAnalyticsClient.h"
#include "Support/ScopedChatSessions.h"
#include "Support/ScopedProjectsEnvironment.h"

#include <QDir>
#include <QFile>

#include <memory>

namespace vosk::tests {

// Projects made in the user-projects folder and listed by a projects manager
// of the test's own (by default one whose projects may lie anywhere), with
// analytics recorded.
class SettingsProjects {
public:
    explicit SettingsProjects(bool projectsAnywhere = true)
        : projectsAnywhere(projectsAnywhere)
        , environment(projectsAnywhere)
    {
        duzudevi::ProjectLocations::setSharedForTesting(locations);
    }
    ~SettingsProjects()
    {
        manager.reset();
        duzudevi::ProjectLocations::setSharedForTesting(nullptr);
    }

    SettingsProjects(const SettingsProjects&) = delete;
    SettingsProjects& operator=(const SettingsProjects&) = delete;

    QString makeProject(const QString& name) const { return environment.temp.makeFolder("app/UserProjects/" + name); }
    // Lists the projects made so far.
    duzudevi::ProjectsManager& load()
    {
        manager = std::make_unique<duzudevi::ProjectsManager>(projectsAnywhere,
                                                              duzudevi::StoreContext{locations, sessions.chats()});
        return *manager;
    }
    std::shared_ptr<duzudevi::ProjectModel> named(const QString& name) const { return manager->projectNamed(name); }

    QString stateFile(const duzudevi::ProjectModel& project, const QString& name) const
    {
        return project.store().directoryPath() + u'/' + name;
    }
    // What the project's "project.json" lists as used.
    QStringList storedUsedIDs(const duzudevi::ProjectModel& project) const
    {
        const std::optional<duzudevi::ProjectMetadata> stored = project.store().loadExistingMetadata();
        return stored ? stored->usedProjectIDs : QStringList{QStringLiteral("<unreadable>")};
    }
    // A folder where the project's state file belongs: it can be neither
    // read, replaced nor removed.
    void blockStateFile(const duzudevi::ProjectModel& project, const QString& name) const
    {
        const QString path = stateFile(project, name);
        QFile::remove(path);
        QDir().mkpath(path + QStringLiteral("/in the way"));
    }

    const bool projectsAnywhere;
    ScopedProjectsEnvironment environment;
    ScopedChatSessions sessions{environment.temp.filePath("app/ZRChats")};
    std::shared_ptr<duzudevi::ProjectLocations> locations = std::make_shared<duzudevi::ProjectLocations>();
    std::unique_ptr<duzudevi::ProjectsManager> manager;
    testing::ScopedRecordingAnalytics analytics;
};

} // namespace vosk::tests
