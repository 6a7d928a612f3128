#pragma once

#include "Screens/Sidebar/HomeRoutes.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class QLabel;

namespace duzudevi {
class ProjectsManager;
enum class DeviceIntegrationKind;
} // namespace duzudevi

namespace vosk {

class GitHubAvatarLoader;
class IntegrationServices;
class IntegrationsTabView;
class NavigationStack;
class SharedGitHubBrowser;
class VoskToolbarIconButton;

// The sidebar's Integrations tab: a stack titled "Integrations" whose root
// lists the app's integrations, GitHub and this computer's data, and whose
// pages are a server's page (with its tools' pages) and the GitHub page. It
// presents the add-server sheet, the device sheet and the key sheet. A
// window made without the app's integrations says they are not available.
// In a wide window its leading item hides the threads column.
class IntegrationsTabPage final : public QWidget {
    Q_OBJECT

public:
    IntegrationsTabPage(IntegrationServices* integrations, QPointer<duzudevi::ProjectsManager> projects,
                        QWidget* parent = nullptr);
    ~IntegrationsTabPage() override;

    std::vector<IntegrationsRoute> integrationsPath() const;
    void setIntegrationsPath(const std::vector<IntegrationsRoute>& path);

    // toggle: none removes the "Hide Sidebar" item.
    void setHideSidebarAction(std::function<void()> toggle);
    VoskToolbarIconButton* hideSidebarButton() const;

    NavigationStack* stack() const { return m_stack; }
    // The tab's list; null without the app's integrations.
    IntegrationsTabView* tab() const { return m_tab; }
    // Null while the tab shows.
    QLabel* notice() const { return m_notice; }

    // The tab's actions.
    void presentAddServerSheet();
    void presentDeviceSheet(duzudevi::DeviceIntegrationKind kind);

private:
    QWidget* makeRoot();
    QWidget* makePage(const QVariant& value);
    QWidget* makeServerPage(const QString& integrationID);
    QWidget* makeGitHubPage();
    void askDeviceAccessAgain(duzudevi::DeviceIntegrationKind kind);
    void openOwnerRepositories(const QString& login);

    IntegrationServices* m_integrations;
    QPointer<duzudevi::ProjectsManager> m_projects;
    SharedGitHubBrowser* m_gitHub;
    GitHubAvatarLoader* m_avatars;
    IntegrationsTabView* m_tab = nullptr;
    QLabel* m_notice = nullptr;
    NavigationStack* m_stack = nullptr;
};

} // namespace vosk
