#pragma once

#include "Core/RunConfiguration/RepoType.h"
#include "Core/Simulators/SimulatorSessionStore.h"
#include "Screens/Workspace/WorkspaceRunStarter.h"
#include "Screens/Workspace/WorkspaceToolbar.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QWidget;

namespace duzudevi {
class ProjectsManager;
} // namespace duzudevi

namespace vosk {

class ChatMenuCommands;
class ChatViewModel;
class NavigationStack;
class ProjectBranchState;
class ProjectWorkspaceView;
class WorkspaceLifecycle;
class WorkspaceProjectLinks;
class WorkspaceRunOpenRequests;
class WorkspaceState;

// The workspace's commands and bookkeeping, made once per screen: the menu
// bar's offer, the toolbar, the Run button's starts and the repository-type
// sheet, the project links for the chat, the run open requests, and the
// screen counts, visits and notifications of its lifecycle. Everything is
// rerun on the state's one coalesced change. The chat appears when this is
// made and disappears when it goes. Main thread.
class WorkspaceCommands final : public QObject {
    Q_OBJECT

public:
    // Steps of the screen and of the runtime pane. Each one left empty does
    // the least that keeps the state right.
    struct Hooks {
        // The back-to-chats step of the screen.
        std::function<void()> closeToChats;
        // The window's threads column.
        std::function<void()> toggleThreadsColumn;
        // Empty: the simulator is no longer shown.
        std::function<void(const QString& reason)> closeSimulatorColumn;
        // Empty: the browser overlay is presented or not.
        std::function<void(bool shown, const QString& reason)> setBrowserPresented;
        // Empty: the chat's page opens and the browser is presented.
        std::function<void()> showBrowser;
        // Empty: the browser is presented for the run.
        std::function<void(RepoType type)> showWebPage;
        // Empty: a web run starts in LocalRuns, an iOS run in LocalIOSRuns.
        std::function<void(const WebRunTarget& target)> startWebRun;
        std::function<void(const SimulatorSessionStore::SimulatorRunTarget& target)> startIOSRun;
        // The runtime's toolbar items while it covers the chat.
        std::function<QList<QWidget*>()> runtimeToolbarControls;
        // The bar's Browser button, given the opening step. Empty: a plain button.
        std::function<QList<QWidget*>(std::function<void()> open)> browserButton;
        std::function<QWidget*()> searchField;
        // Puts a prompt that could not be sent into the composer by the
        // insertion rule.
        std::function<void(const QString& text)> insertIntoComposer;
        // At appearance after the bookkeeping, and first at disappearance.
        std::function<void()> afterAppearance;
        std::function<void()> beforeDisappearance;
        // No screen shows the chat's simulator any more.
        std::function<void(const QString& chatID)> markChatAway;
    };

    // Joins the workspace, over its runtime's operations.
    static WorkspaceCommands* attach(ProjectWorkspaceView& workspace);

    // The page's navigation item carries the toolbar; the view decides
    // when the menu bar holds the offer (while it shows).
    // The Files pane's bottom bar stands at the bottom of the content, at
    // its leading edge, while the page is on top of its stack.
    WorkspaceCommands(QWidget* view, QWidget* content, WorkspaceToolbar::Page page, WorkspaceState& state,
                      duzudevi::ProjectsManager& projects, std::shared_ptr<ChatViewModel> viewModel,
                      ProjectBranchState* branchState, Hooks hooks);
    ~WorkspaceCommands() override;

    WorkspaceToolbar& toolbar() const { return *m_toolbar; }
    WorkspaceRunStarter& runStarter() const { return *m_runStarter; }
    WorkspaceLifecycle& lifecycle() const { return *m_lifecycle; }
    ChatMenuCommands& menuCommands() const { return *m_menu; }

    // The completion of the prompts the workspace writes itself.
    void afterSend(bool sent, const QString& prompt);
    // The workspace's completion of a prompt it wrote itself, for the bars
    // and sheets that send one: its commands' when it has them, else an
    // unsent prompt still goes back into the composer.
    static std::function<void(bool sent, const QString& prompt)> afterSendIn(ProjectWorkspaceView& workspace);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillLeastHooks();
    void refresh();
    void refreshToolbar();
    void placeBottomBar();
    void runRepository(const ScopedRepository& repository);
    // The chat's browser page went away: no run counts the chat as its
    // viewer, and the browser layer rests, dismissed.
    void followBrowserPage();

    WorkspaceState& m_state;
    QPointer<QWidget> m_content;
    WorkspaceToolbar::Page m_page;
    QPointer<NavigationStack> m_watchedStack;
    duzudevi::ProjectsManager& m_projects;
    std::shared_ptr<ChatViewModel> m_viewModel;
    ProjectBranchState* m_branchState;
    Hooks m_hooks;
    bool m_hadBrowserPage = false;
    ChatMenuCommands* m_menu;
    WorkspaceToolbar* m_toolbar;
    WorkspaceRunStarter* m_runStarter;
    WorkspaceLifecycle* m_lifecycle;
    WorkspaceRunOpenRequests* m_runRequests;
    WorkspaceProjectLinks* m_links;
};

} // namespace vosk
