#pragma once

#include "Screens/Artifacts/ArtifactsView.h"
#include "Screens/ProjectSettings/ProjectSettingsDestination.h"
#include "Screens/ProjectSettings/ProjectSettingsPage.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

namespace duzudevi {
class ProjectModel;
class ProjectsManager;
} // namespace duzudevi

namespace vosk {

class DeepLinkRouter;
class NavigationStack;
class VoskToolbarIconButton;

// A project's settings in a sheet modal in its window, page sized, on a
// navigation stack of its own titled "Project Details" with a Close button.
// Over the settings it pushes the project's artifacts list and one
// artifact's file (the settings push their own pages, such as Add Folder and
// Repo Type, directly); the pages to show when it opens can be given, so that it
// opens on a file with the project's artifacts one step back. Opening a chat
// from the artifacts closes the sheet first.
class ProjectSettingsSheet final : public QDialog {
    Q_OBJECT

public:
    // Hands a prompt the settings wrote to the agent.
    using AskAgent = std::function<void(const QString& text)>;

    // Without a projects manager, the application's.
    ProjectSettingsSheet(std::shared_ptr<duzudevi::ProjectModel> project, AskAgent onAskAgent,
                         std::vector<ProjectSettingsDestination> path, QWidget* window, DeepLinkRouter* router = nullptr,
                         ArtifactsView::Services services = ArtifactsView::Services::app(),
                         duzudevi::ProjectsManager* projects = nullptr, ProjectSettingsPage::Services pageServices = {});

    const std::shared_ptr<duzudevi::ProjectModel>& project() const { return m_project; }
    // The pages pushed over the settings, bottom first.
    std::vector<ProjectSettingsDestination> path() const;
    void setPath(const std::vector<ProjectSettingsDestination>& path);

    // The settings' ask-the-agent action: none when the sheet was given no
    // way to reach the agent. It hands the text over, then closes the sheet.
    bool canAskAgent() const { return bool(m_onAskAgent); }
    void askAgent(const QString& text);

    NavigationStack* stack() const { return m_stack; }
    ProjectSettingsPage* settingsPage() const { return m_settings; }
    VoskToolbarIconButton* closeButton() const { return m_close; }

private:
    ProjectSettingsPage::Services withPublishHandOff(ProjectSettingsPage::Services services);
    QWidget* makePage(const ProjectSettingsDestination& destination);
    void openChat(const QString& chatID);

    std::shared_ptr<duzudevi::ProjectModel> m_project;
    AskAgent m_onAskAgent;
    DeepLinkRouter* m_router;
    ArtifactsView::Services m_services;
    ProjectSettingsPage* m_settings;
    VoskToolbarIconButton* m_close;
    NavigationStack* m_stack;
};

} // namespace vosk
