#pragma once

#include <QObject>

#include <functional>

namespace vosk {

class ProjectWorkspaceView;
class WorkspaceRefreshes;

// Joins a workspace to the refreshes that keep its state in step: each
// showing of the workspace counts as coming on screen, its window's
// activation is followed, and the composer area's height is measured as it
// changes. Lives as long as the workspace.
class WorkspaceNotifications final : public QObject {
    Q_OBJECT

public:
    // Reads the project's integration switches into the workspace's state.
    using IntegrationSwitchesReader = std::function<void(ProjectWorkspaceView& workspace)>;

    WorkspaceNotifications(ProjectWorkspaceView& workspace, IntegrationSwitchesReader readSwitches);

    static WorkspaceNotifications* attach(ProjectWorkspaceView& workspace, IntegrationSwitchesReader readSwitches = {});

    WorkspaceRefreshes& refreshes() const { return *m_refreshes; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ProjectWorkspaceView& m_workspace;
    WorkspaceRefreshes* m_refreshes = nullptr;
    QWidget* m_composerArea = nullptr;
};

} // namespace vosk
