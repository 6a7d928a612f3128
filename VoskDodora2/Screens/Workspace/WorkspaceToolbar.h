#pragma once

#include "Core/Workspace/WorkspacePane.h"

#include "Core/FolderAdditions/FolderAddition.h"
#include "Core/Repositories/ScopedRepository.h"
#include "Core/Workspace/WorkspaceToolbarItems.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QHBoxLayout;
class QMenu;
class QWidget;

namespace duzudevi {
class ProjectModel;
} // namespace duzudevi

namespace vosk {

class ProjectBranchState;
class VoskToolbarIconButton;
class WorkspaceLoneChatTitle;

// The workspace's controls in the navigation bar of its page (the way back,
// the sidebar, close and project buttons, the browser and the Run button or
// menu) and in the bottom bar of its Files pane (the branch chip, the Add
// menu, the search field). The page's title stays its owner's, who reads
// items().showsTitle. The controls are made again only when what they show
// or the page changes. Main thread.
class WorkspaceToolbar final : public QObject {
    Q_OBJECT

public:
    struct State {
        WorkspaceToolbarItems::Inputs items;
        bool isClosingToChats = false;
        bool isProcessing = false;
        bool isProjectBusy = false;
        std::shared_ptr<duzudevi::ProjectModel> project;
        std::vector<ScopedRepository> reached;
        // The run candidates with their titles, in order.
        std::vector<std::pair<ScopedRepository, QString>> runTargets;
        // What the project's pane picker shows chosen.
        WorkspacePane pane = WorkspacePane::chat;
        // The title in the bar's middle of a chat without a project.
        QString loneChatTitle;

        bool operator==(const State&) const = default;
    };

    struct Steps {
        std::function<void()> closeToChats;
        std::function<void()> showSidebar;
        std::function<void()> closeNewChat;
        std::function<void()> openBrowser;
        // The project tile's tap: the workspace presents the project's settings.
        std::function<void()> showProjectSettings;
        std::function<void(const ScopedRepository& repository)> runRepository;
        std::function<void(FolderAddition addition)> addToFolder;
        // The pane picker's choice.
        std::function<void(WorkspacePane pane)> selectPane;
        // The runtime's own controls for a narrow window, and the
        // workspace's search field for a compact one.
        std::function<QList<QWidget*>()> runtimeControls;
        std::function<QWidget*()> searchField;
        // The Browser button the runtime makes. Empty: a plain button.
        std::function<QList<QWidget*>()> browserButton;
    };

    static inline const QString runMenuSourceID = QStringLiteral("workspace-menu-button");

    // The page whose navigation item carries the bar's controls, asked at
    // each update: none while the workspace is on no stack yet. The bottom
    // bar is the view's.
    using Page = std::function<QWidget*()>;

    WorkspaceToolbar(QWidget* view, Page page, ProjectBranchState* branchState, Steps steps,
                     QObject* parent = nullptr);

    void update(const State& state);
    // What the runtime's controls or the Browser button show changed outside
    // the state (a simulator attached, the chat's page came or went): they
    // are made again when the bar has them.
    void refreshRuntimeControls();
    const State& state() const { return m_state; }
    const WorkspaceToolbarItems::Toolbar& items() const { return m_items; }

    // The Files pane's bottom bar; empty outside the Files pane.
    QWidget* bottomBar() const { return m_bottomBar; }

private:
    bool retitle(const State& state);
    void rebuild();
    void rebuildBottomBar();
    QWidget* paneTitle();
    QList<QWidget*> controls(const std::vector<WorkspaceToolbarItems::Item>& items);
    QWidget* control(WorkspaceToolbarItems::Item item);
    QWidget* backButton();
    QWidget* runButton();
    QWidget* runMenu();
    QWidget* addMenu();
    QWidget* branchChip(bool ofProject);

    Page m_page;
    // The page the controls were made for.
    QPointer<QWidget> m_builtFor;
    QPointer<ProjectBranchState> m_branchState;
    Steps m_steps;
    State m_state;
    bool m_hasState = false;
    WorkspaceToolbarItems::Toolbar m_items;
    QPointer<WorkspaceLoneChatTitle> m_loneTitle;
    QWidget* m_bottomBar;
    QHBoxLayout* m_bottomLayout;
};

} // namespace vosk
