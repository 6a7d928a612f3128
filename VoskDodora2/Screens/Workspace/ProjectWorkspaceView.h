#pragma once

#include "Core/Workspace/WorkspaceInputs.h"
#include "Core/Workspace/WorkspaceLayout.h"
#include "Core/Workspace/WorkspacePane.h"
#include "Screens/ChatView/ChatView.h"
#include "Screens/Workspace/ThreadsColumnToggle.h"
#include "Screens/Workspace/WorkspacePieces.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QShortcut;

namespace duzudevi {
class ProjectsManager;
} // namespace duzudevi

namespace vosk {

class APIKeysState;
class ChatScreen;
class ChatViewModel;
class ColumnDivider;
class FullScreenSidebarButton;
class IntegrationServices;
class NavigationStack;
class ProjectBranchState;
class UncommittedChangesState;
class WorkspaceChatColumn;
class WorkspaceColumnMotion;
class WorkspaceState;

// The screen of one chat: the chat side (the transcript, or the project's
// Files or Artifacts in its place) and, while the screen is side by side,
// one side column beyond a divider: the runtime, the changes, the roadmap or
// a linked file. It owns the chat's workspace state and the stores of the
// project it shows, lays itself out again once per change of the state, and
// tells its host how much room its side column takes and whether the
// runtime fills the screen. Going away it leaves the chat's screen memory
// for the next workspace of the chat. Main thread.
class ProjectWorkspaceView final : public QWidget {
    Q_OBJECT

public:
    ProjectWorkspaceView(duzudevi::ProjectsManager& projects, WorkspaceInputs inputs,
        ChatView::Environment chatEnvironment, WorkspacePieces pieces, QWidget* parent = nullptr);
    ~ProjectWorkspaceView() override;

    WorkspaceState& state() const { return *m_state; }
    const WorkspacePieces& pieces() const { return m_pieces; }
    duzudevi::ProjectsManager& projects() const { return m_projects; }
    const std::shared_ptr<ChatViewModel>& chatViewModel() const { return m_viewModel; }
    ProjectBranchState& branchState() const { return *m_branchState; }
    UncommittedChangesState& changesState() const { return *m_changesState; }
    APIKeysState& keysState() const { return *m_keysState; }
    // What the integration bars and sheets work on; none where the shell made no services.
    IntegrationServices* integrations() const { return m_integrations; }

    WorkspaceChatColumn* chatColumn() const { return m_chatColumn; }
    // The chat side as laid out: its own stack, else the chat column.
    QWidget* mainContent() const { return m_mainContent; }
    ChatScreen* chatScreen() const;
    // Its own stack while it wraps the chat side in one.
    NavigationStack* navigationStack() const { return m_stack; }
    // The page whose bar shows the chat: the root of its own stack, else
    // none (the page it stands on is its host's).
    QWidget* ownNavigationPage() const { return m_ownPage; }
    ColumnDivider* divider() const { return m_divider; }
    // The side column's content while one shows.
    QWidget* sideColumnContent() const { return m_columnContent; }
    // How the side column moves on screen towards what the state shows.
    WorkspaceColumnMotion& columnMotion() const { return *m_columnMotion; }
    FullScreenSidebarButton* fullScreenSidebarButton() const { return m_sidebarButton; }

    // Gives the page the chat's bar: its title (plain text), the project's
    // details and the close control. Its own page gets it as it is built.
    void describe(QWidget* page);

    // What the host hands it.
    void setChatSideRoom(std::optional<double> room);
    void setThreadsColumnToggle(std::optional<ThreadsColumnToggle> toggle);
    const std::optional<ThreadsColumnToggle>& threadsColumnToggle() const { return m_threadsColumnToggle; }

    // The runtime's operations, through the runtime's pieces; without them
    // only what keeps the state right happens.
    void setBrowserPresented(bool presented, const QString& reason);
    void hideSimulator();
    void showBrowser();
    void startWebRun(const WebRunTarget& target);
    void startSimulatorRun(const SimulatorSessionStore::SimulatorRunTarget& target);
    // The target on a remote simulator, in the simulator column.
    void startRemoteSimulatorRun(const SimulatorSessionStore::SimulatorRunTarget& target);
    // The Escape key of a full-screen runtime.
    void exitFullScreen();

    // What the host was told last.
    double runtimeColumnRoom() const { return m_publishedRoom; }
    bool isRuntimeFullScreen() const { return m_publishedFullScreen; }

signals:
    // 341 while a side column shows, else 0.
    void runtimeColumnRoomChanged(double room);
    void runtimeFullScreenChanged(bool isFullScreen);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // What the reactions to a change compare with.
    struct Observed {
        WorkspacePane pane = WorkspacePane::chat;
        bool isRegularWidth = false;
        bool runtimeCoversChat = false;
    };

    void buildMainContent(ChatView::Environment chatEnvironment);
    void attachPieces();
    void stateChanged();
    void react(const Observed& before);
    void measure();
    void layOut();
    void updateSideColumn(WorkspaceLayout::SideColumn column);
    QWidget* makeColumnContent(WorkspaceLayout::SideColumn column);
    void placeSideColumn(WorkspaceLayout::SideColumn column);
    bool animatesColumnChange(bool sideBySideStayed) const;
    void updateNavigationBar();
    void publish(WorkspaceLayout::SideColumn column);
    void resignFocus();
    Observed observed() const;

    duzudevi::ProjectsManager& m_projects;
    WorkspacePieces m_pieces;
    WorkspaceState* m_state;
    std::shared_ptr<ChatViewModel> m_viewModel;
    ProjectBranchState* m_branchState;
    UncommittedChangesState* m_changesState;
    APIKeysState* m_keysState;
    IntegrationServices* m_integrations = nullptr;
    WorkspaceChatColumn* m_chatColumn = nullptr;
    QWidget* m_ownPage = nullptr;
    NavigationStack* m_stack = nullptr;
    QWidget* m_mainContent = nullptr;
    ColumnDivider* m_divider = nullptr;
    QPointer<QWidget> m_columnContent;
    WorkspaceLayout::SideColumn m_shownColumn = WorkspaceLayout::SideColumn::none;
    std::optional<QString> m_shownLinkedColumnID;
    WorkspaceColumnMotion* m_columnMotion = nullptr;
    // Whether the last layout was side by side: a column that comes or goes
    // with the screen's width follows it at once.
    bool m_wasSideBySide = false;
    FullScreenSidebarButton* m_sidebarButton = nullptr;
    QShortcut* m_exitFullScreen = nullptr;
    std::optional<ThreadsColumnToggle> m_threadsColumnToggle;
    QPointer<QWidget> m_hiddenBar;
    Observed m_observed;
    double m_publishedRoom = 0;
    bool m_publishedFullScreen = false;
};

} // namespace vosk
