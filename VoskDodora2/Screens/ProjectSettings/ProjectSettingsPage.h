#pragma once

#include "Core/Approvals/MacApprovalsGrant.h"
#include "Screens/ProjectSettings/AddFolderView.h"
#include "Screens/ProjectSettings/HeaderTitleLabel.h"
#include "Screens/ProjectSettings/WebsiteSection.h"

#include <QWidget>

#include <memory>
#include <vector>

namespace duzudevi {
class ProjectModel;
class ProjectsManager;
} // namespace duzudevi

namespace vosk {

class APIKeysState;
class IntegrationsModel;
class AlwaysAllowedRow;
class ProjectSettingsState;
class SettingsList;
class SettingsRow;
class SettingsSection;
class SettingsSwitchRow;
class WorkspaceFolderRow;

// What a project's settings open outside the application; tests give their own.
struct ProjectSettingsPageServices {
    AddFolderView::ChooseFolder chooseFolder = AddFolderView::folderDialog();
    WebsiteSection::OpenLink openLink = WebsiteSection::systemBrowser();
    WebsiteSection::OpenPublishSheet openPublishSheet = WebsiteSection::publishSheet();
    // Where a publish failure's fix goes; none offers no fix.
    WebsiteSection::AskAgent askAgent;
    // The app's integrations; none leaves the "Integrations" row disabled.
    IntegrationsModel* integrations = nullptr;

    // The application's, with the integrations of the window that holds the widget.
    static ProjectSettingsPageServices inWindowOf(const QWidget* widget);
};

// The root page of a project's settings: the project's icon and name, the
// other projects' folders its chats also use (removable, and "Add Folder…"),
// its Always Allowed grants, the "Use Without Asking" switch, its repository
// type, a website section per web-app repository, the roadmap switch where
// a roadmap applies, and the rows for API keys (counting the keys left to
// enter), artifacts and integrations. The API keys' row pushes the keys'
// list; integrations have their page when the services hold the app's. What it shows
// is read on coming on screen and again whenever a store it shows announces
// a change. Without a projects manager (a sheet opened only on an artifact)
// it shows the header and the artifacts' row alone. Main thread.
class ProjectSettingsPage final : public QWidget {
    Q_OBJECT

public:
    using Services = ProjectSettingsPageServices;

    ProjectSettingsPage(std::shared_ptr<duzudevi::ProjectModel> project, duzudevi::ProjectsManager* projects,
                        Services services = {}, QWidget* parent = nullptr);

    // Null without a projects manager.
    ProjectSettingsState* state() const { return m_state; }
    APIKeysState& keysState() const { return *m_keys; }
    SettingsList* list() const { return m_list; }

    HeaderTitleLabel* nameLabel() const { return m_name; }
    SettingsSection* workspaceSection() const { return m_workspace; }
    QList<WorkspaceFolderRow*> workspaceRows() const;
    SettingsRow* addFolderRow() const { return m_addFolder; }
    SettingsSection* alwaysAllowedSection() const { return m_alwaysAllowed; }
    QList<AlwaysAllowedRow*> alwaysAllowedRows() const;
    SettingsSwitchRow* useWithoutAskingSwitch() const { return m_useWithoutAsking; }
    SettingsSection* repoTypeSection() const { return m_repoTypeSection; }
    SettingsRow* repoTypeRow() const { return m_repoType; }
    const QList<WebsiteSection*>& websiteSections() const { return m_websites; }
    SettingsSection* roadmapSection() const { return m_roadmapSection; }
    SettingsSwitchRow* roadmapSwitch() const { return m_roadmap; }
    SettingsRow* apiKeysRow() const { return m_apiKeys; }
    SettingsRow* artifactsEntry() const { return m_artifacts; }
    SettingsRow* integrationsRow() const { return m_integrations; }

signals:
    void artifactsRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeHeader();
    void refresh();
    void showWorkspace();
    void showAlwaysAllowed();
    void showRepoType();
    void showWebsites();
    void showKeyCount();
    void refreshKeys();
    void openAddFolder();
    void openRepoType();
    void openAPIKeys();
    void openIntegrations();

    std::shared_ptr<duzudevi::ProjectModel> m_project;
    duzudevi::ProjectsManager* m_projects;
    Services m_services;
    ProjectSettingsState* m_state;
    APIKeysState* m_keys;
    SettingsList* m_list;
    HeaderTitleLabel* m_name = nullptr;
    QWidget* m_header;
    SettingsSection* m_workspace;
    SettingsRow* m_addFolder;
    SettingsSection* m_alwaysAllowed;
    SettingsSwitchRow* m_useWithoutAsking;
    SettingsSection* m_useWithoutAskingSection;
    SettingsRow* m_repoType;
    SettingsSection* m_repoTypeSection;
    QList<WebsiteSection*> m_websites;
    // What the made rows and website sections show.
    QStringList m_shownUsedIDs;
    QList<MacApprovals::Grant> m_shownGrants;
    std::vector<ScopedRepository> m_shownWebsites;
    SettingsSwitchRow* m_roadmap;
    SettingsSection* m_roadmapSection;
    SettingsRow* m_apiKeys;
    SettingsSection* m_apiKeysSection;
    SettingsRow* m_artifacts;
    SettingsSection* m_artifactsSection;
    SettingsRow* m_integrations;
    SettingsSection* m_integrationsSection;
};

} // namespace vosk
