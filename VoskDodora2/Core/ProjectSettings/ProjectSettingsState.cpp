/*
 * Holds a snapshot of the stores kept for one project folder and refills it whole in reload(),
 * which the stores' announcements also trigger. The constructor only connects signals, so the
 * fields keep their header defaults until the first reload(). The used projects and the repository
 * type row are not part of the snapshot: they are worked out from the project and the manager on
 * each call, so a change there needs only changed(). Without a project folder, reload(), the two
 * switch setters and removeGrant() return without touching a field or emitting anything.
 */
#include "Core/ProjectSettings/ProjectSettingsState.h"

#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Core/Application/AppNotifications.h"
#include "Core/Approvals/MacApprovals.h"
#include "Core/ProjectSettings/WorkspaceFolders.h"
#include "Core/Probes/ProjectProbe.h"
#include "Core/ProjectTools/ProjectUseSwitch.h"
#include "Core/Probes/RoadmapSwitch.h"
#include "Core/RunConfiguration/RepoTypeTitle.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Configuration/Vidiv.h"
#include "Foundation/UserFacingError.h"

namespace vosk {

namespace {

// The key of the project folder's own entry in the run configuration; webApps() looks entries up
// by each repository's ownerKey instead.
const QString projectFolderKey = QStringLiteral(".");

// Walks the scope's repositories, not the configuration's entries, so an entry whose repository
// has left the scope yields no website, and a repository without an entry is passed over. With
// repositories A, B and C, where A is a web app, B has no entry and C has another type, the result
// is A alone.
std::vector<ScopedRepository> webApps(const QString& folder, const RunConfiguration& configuration)
{
    std::vector<ScopedRepository> websites;
    for (ScopedRepository& repository : ScopedRepository::all(duzudevi::AgentScope(folder))) {
        const auto entry = configuration.repositories.find(repository.ownerKey);
        if (entry != configuration.repositories.end() && entry->second.type == RepoType::webApp)
            websites.push_back(std::move(repository));
    }
    return websites;
}

// Takes the fields by value so that the error's text can be added to this copy.
void logFailedSave(const QString& message, duzudevi::LogFields fields, const std::exception& error)
{
    fields.insert(QStringLiteral("error"), duzudevi::UserFacingError::descriptionOf(error));
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning, message, fields);
}

} // namespace

// The manager is kept as a reference and must outlive this object, while the project is kept alive
// by the shared pointer.
ProjectSettingsState::ProjectSettingsState(std::shared_ptr<duzudevi::ProjectModel> project,
                                           duzudevi::ProjectsManager& projects, QObject* parent)
    : QObject(parent)
    , m_project(std::move(project))
    , m_projects(projects)
{
    AppNotifications& notifications = AppNotifications::shared();
    // A run configuration is announced on its writer's thread, often inside
    // the writer's own step: read it on the next turn.
    connect(&notifications, &AppNotifications::runConfigurationStoreDidChange, this, &ProjectSettingsState::reload,
            Qt::QueuedConnection);
    // These use Qt's default connection: a signal emitted on this object's thread runs reload()
    // inside the emitter's call, and one from another thread is queued.
    connect(&notifications, &AppNotifications::roadmapSwitchDidChange, this, &ProjectSettingsState::reload);
    connect(&notifications, &AppNotifications::projectUseSwitchDidChange, this, &ProjectSettingsState::reload);
    connect(&notifications, &AppNotifications::macApprovalsDidChange, this, &ProjectSettingsState::reload);
    // The parameter was moved from in the initializer list, so only m_project may be used here.
    connect(m_project.get(), &duzudevi::ProjectModel::usedProjectIDsChanged, this, &ProjectSettingsState::changed);
    connect(&m_projects, &duzudevi::ProjectsManager::projectsChanged, this, &ProjectSettingsState::changed);
}

duzudevi::ProjectsManager::ProjectList ProjectSettingsState::usedProjects() const
{
    return m_projects.usedProjects(*m_project);
}

// A folder that holds two repositories but neither is one nor lies in one is plain and has
// repositories, so it gives perRepository. The test for repositories precedes the one for the
// folder: a plain layout without repositories gives none either way.
ProjectSettingsState::RepoTypeRow ProjectSettingsState::repoTypeRow() const
{
    const duzudevi::ProjectLayout& layout = m_project->layout();
    const bool isPlainFolder = !layout.isRepository() && !m_project->enclosingRepository();
    if (isPlainFolder && layout.repositories().isEmpty())
        return RepoTypeRow::none;
    if (!folder())
        return RepoTypeRow::withoutRow;
    return isPlainFolder ? RepoTypeRow::perRepository : RepoTypeRow::projectFolder;
}

// Answers from the configuration of the last reload(), without reading the disk.
QString ProjectSettingsState::projectFolderRepoType() const
{
    const auto entry = m_configuration.repositories.find(projectFolderKey);
    return entry == m_configuration.repositories.end() ? QStringLiteral("None") : repoTypeTitle(entry->second.type);
}

void ProjectSettingsState::reload()
{
    // Read once, so that every store below is asked about the same folder.
    const std::optional<QString> projectFolder = folder();
    if (!projectFolder)
        return;
    m_configuration = RunConfigurationStore::load(*projectFolder);
    const ProjectProbe probe = ProjectProbe::make(duzudevi::AgentScope(*projectFolder));
    // Offered whenever the roadmap applies, on or off.
    m_hasTemplate = probe.roadmap.has_value() || probe.isRoadmapSwitchedOff;
    // With no roadmap and no switch turned off this is true while m_hasTemplate is false, so it
    // does not by itself mean that a roadmap applies.
    m_isRoadmapOn = !probe.isRoadmapSwitchedOff;
    m_isUsedWithoutAsking = ProjectUseSwitch::isOn(*projectFolder);
    m_alwaysAllowed = MacApprovals::load(*projectFolder);
    // Must follow the load of m_configuration, whose types decide which repositories count as
    // websites.
    m_websites = webApps(*projectFolder, m_configuration);
    // Emitted once, after the last field is set, so a listener does not see new values mixed with
    // old ones.
    emit changed();
}

void ProjectSettingsState::setUsedWithoutAsking(bool on)
{
    const std::optional<QString> projectFolder = folder();
    if (!projectFolder)
        return;
    m_isUsedWithoutAsking = on;
    emit changed();
    try {
        ProjectUseSwitch::set(on, *projectFolder);
    } catch (const std::exception& error) {
        logFailedSave(QStringLiteral("Use Without Asking could not be saved"),
                      {{QStringLiteral("action"), QStringLiteral("set_use_without_asking")},
                       {QStringLiteral("project_id"), m_project->id()}},
                      error);
        // Asks the store instead of assuming the opposite of the new value: if the switch was
        // already on and setting it on again fails, it has to stay on.
        m_isUsedWithoutAsking = ProjectUseSwitch::isOn(*projectFolder);
        emit changed();
    }
}

void ProjectSettingsState::setRoadmapOn(bool on)
{
    const std::optional<QString> projectFolder = folder();
    if (!projectFolder)
        return;
    m_isRoadmapOn = on;
    emit changed();
    try {
        // The store records "off", so the value is negated here and again when it is read back.
        RoadmapSwitch::setOff(*projectFolder, !on);
    } catch (const std::exception& error) {
        logFailedSave(QStringLiteral("The roadmap's switch could not be saved"),
                      {{QStringLiteral("action"), QStringLiteral("set_roadmap_switch")},
                       {QStringLiteral("project_id"), m_project->id()},
                       {QStringLiteral("is_on"), on}},
                      error);
        m_isRoadmapOn = !RoadmapSwitch::isOff(*projectFolder);
        emit changed();
        // Leaves before the analytics event, which therefore counts only switches that were saved.
        return;
    }
    ProductAnalyticsManager::captureProject(AnalyticsEvent::roadmapToggled, *m_project, {{QStringLiteral("is_on"), on}});
}

// Emits nothing itself; the screen hears of the removal through the project's
// usedProjectIDsChanged, connected in the constructor.
bool ProjectSettingsState::removeUsedProject(const QString& usedID)
{
    return WorkspaceFolders::remove(usedID, *m_project, m_projects);
}

void ProjectSettingsState::removeGrant(const MacApprovals::Grant& grant)
{
    const std::optional<QString> projectFolder = folder();
    if (!projectFolder)
        return;
    MacApprovals::remove(grant, *projectFolder);
    // Reads the whole list again instead of erasing one element, which also picks up grants stored
    // since the last reload.
    m_alwaysAllowed = MacApprovals::load(*projectFolder);
    emit changed();
}

} // namespace vosk
