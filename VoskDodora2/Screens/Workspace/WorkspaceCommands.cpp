/*
 * Wires a workspace to its menu, toolbar, run starter, lifecycle, run requests and project links.
 * attach() gathers the workspace's abilities into hooks, and the constructor fills the gaps and
 * hands them on to those parts. From then on signals from the state, the chat, the branch and the
 * shared sessions lead to refresh() or refreshToolbar(), which rebuild the toolbar's whole state
 * and place the bottom bar. Menu and toolbar start runs through the same runRepository(), and the
 * destructor ends the lifecycle that the constructor began.
 */
#include "Screens/Workspace/WorkspaceCommands.h"

#include "Core/Application/EveryWindowMinimised.h"
#include "Core/Browser/BrowserPlace.h"
#include "Core/Browser/BrowserSessions.h"
#include "Core/ChatSession/ChatViewModel.h"
#include "Core/DeepLinks/DeepLinkRouter.h"
#include "Core/LocalRuns/LocalRuns.h"
#include "Core/Roadmap/ProjectRoadmapModel.h"
#include "Core/Repositories/ProjectBranchState.h"
#include "Core/RunningChats/RunningChats.h"
#include "Core/LocalRuns/LocalIOSRuns.h"
#include "Core/Simulators/LocalSimulatorSessions.h"
#include "Core/Workspace/ComposerInsertion.h"
#include "Core/Workspace/AfterWorkspaceSend.h"
#include "Core/Workspace/BranchChipChoice.h"
#include "Core/Workspace/WorkspaceLifecycle.h"
#include "Core/Workspace/WorkspaceProjectLinks.h"
#include "Core/Workspace/WorkspaceRunOpenRequests.h"
#include "Core/Workspace/WorkspaceRunTargets.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Screens/Workspace/ChatMenuCommands.h"
#include "Screens/Workspace/ProjectActiveChatView.h"
#include "Screens/Workspace/WorkspaceCommandActions.h"
#include "Screens/Workspace/ProjectWorkspaceView.h"

#include "Storage/ChatModel.h"
#include "Views/Controls/NavigationStack.h"

#include "Projects/ProjectModel.h"
#include "Projects/ProjectsManager.h"

#include <QTimer>

namespace vosk {

namespace {

// Gives nothing for a chat without a project, which the project scope and the links below receive
// as it is.
std::optional<QString> projectIDOf(const WorkspaceState& state)
{
    return state.inputs().project ? std::optional(state.inputs().project->id()) : std::nullopt;
}

} // namespace

// The new object becomes a direct child of the workspace, which the hooks capture by reference and
// afterSendIn() relies on to find it. Optional runtime pieces become hooks only when they exist,
// because the constructor tests a hook for emptiness to choose between it and a simpler step.
WorkspaceCommands* WorkspaceCommands::attach(ProjectWorkspaceView& workspace)
{
    Hooks hooks;
    hooks.toggleThreadsColumn = [&workspace] {
        // Looked up on each call, since there may be no toggle, or one without a function, when
        // the hook runs.
        if (workspace.threadsColumnToggle() && workspace.threadsColumnToggle()->toggle)
            workspace.threadsColumnToggle()->toggle();
    };
    // Simply hiding the simulator drops the reason; the runtime's own close, when there is one,
    // replaces it and receives the reason.
    hooks.closeSimulatorColumn = [&workspace](const QString&) { workspace.hideSimulator(); };
    if (const auto& close = workspace.pieces().runtime.closeSimulatorColumn)
        hooks.closeSimulatorColumn = [&workspace, close](const QString& reason) { close(workspace, reason); };
    hooks.startIOSRun = [&workspace](const SimulatorSessionStore::SimulatorRunTarget& target) {
        workspace.startSimulatorRun(target);
    };
    if (const auto& appeared = workspace.pieces().runtime.simulatorAppeared)
        hooks.afterAppearance = [&workspace, appeared] { appeared(workspace); };
    // The device set may shut down a simulator that no screen shows.
    hooks.markChatAway = [](const QString& chatID) { LocalIOSRuns::markChatAway(chatID); };
    hooks.setBrowserPresented = [&workspace](bool shown, const QString& reason) {
        workspace.setBrowserPresented(shown, reason);
    };
    // Without the runtime's web runs, the Run button's start is the least one.
    if (workspace.pieces().runtime.startWebRun)
        hooks.startWebRun = [&workspace](const WebRunTarget& target) { workspace.startWebRun(target); };
    if (const auto& controls = workspace.pieces().runtime.toolbarControls)
        hooks.runtimeToolbarControls = [&workspace, controls] { return controls(workspace); };
    if (const auto& button = workspace.pieces().runtime.browserButton)
        hooks.browserButton = [&workspace, button](std::function<void()> open) { return button(workspace, std::move(open)); };
    if (const auto& showWebPage = workspace.pieces().runtime.showWebPage)
        hooks.showWebPage = [&workspace, showWebPage](RepoType type) { showWebPage(workspace, type); };
    // A weak pointer keeps the hook from holding the chat alive; once the chat is gone, the
    // insertion does nothing.
    hooks.insertIntoComposer = [model = std::weak_ptr<ChatViewModel>(workspace.chatViewModel())](const QString& text) {
        if (const std::shared_ptr<ChatViewModel> chat = model.lock())
            ComposerInsertion::insert(chat->draft(), text);
    };
    // The page is the workspace's own, or the one it stands on in its host's stack.
    const WorkspaceToolbar::Page page = [&workspace]() -> QWidget* {
        if (QWidget* own = workspace.ownNavigationPage())
            return own;
        NavigationStack* stack = NavigationStack::of(&workspace);
        return stack ? stack->pageHolding(&workspace) : nullptr;
    };
    return new WorkspaceCommands(&workspace, workspace.mainContent(), page, workspace.state(), workspace.projects(),
                                 workspace.chatViewModel(), &workspace.branchState(), std::move(hooks));
}

// The callback can run after the workspace has gone, as a send ends in its own time, so it holds
// the workspace and the chat weakly. While the commands exist they decide what follows the send.
std::function<void(bool sent, const QString& prompt)> WorkspaceCommands::afterSendIn(ProjectWorkspaceView& workspace)
{
    QPointer<ProjectWorkspaceView> shown(&workspace);
    std::weak_ptr<ChatViewModel> model = workspace.chatViewModel();
    return [shown, model](bool sent, const QString& prompt) {
        // Only direct children are searched, so the commands of a workspace nested deeper are not
        // taken for this one's.
        if (auto* commands = shown ? shown->findChild<WorkspaceCommands*>(QString(), Qt::FindDirectChildrenOnly) : nullptr) {
            commands->afterSend(sent, prompt);
            return;
        }
        // With no commands left, a failed send still puts its prompt back into the draft, so the
        // text is not lost; a prompt that was sent needs nothing.
        if (const std::shared_ptr<ChatViewModel> chat = model.lock(); chat && !sent)
            ComposerInsertion::insert(chat->draft(), prompt);
    };
}

// The order matters. The hooks are completed before they are copied into the toolbar's steps and
// the lifecycle, the toolbar exists before the event filters that read it, and the lifecycle
// appears only after the signals are connected.
WorkspaceCommands::WorkspaceCommands(QWidget* view, QWidget* content, WorkspaceToolbar::Page page,
                                     WorkspaceState& state, duzudevi::ProjectsManager& projects,
                                     std::shared_ptr<ChatViewModel> viewModel, ProjectBranchState* branchState,
                                     Hooks hooks)
    : QObject(view)
    , m_state(state)
    , m_content(content)
    , m_page(page)
    , m_projects(projects)
    , m_viewModel(std::move(viewModel))
    , m_branchState(branchState)
    , m_hooks(std::move(hooks))
{
    // Has to come first: the toolbar below takes a copy of showBrowser, and would keep an empty
    // one if it were filled later.
    fillLeastHooks();
    const QString chatID = m_state.chatID();

    m_menu = new ChatMenuCommands(view, chatID, [this] {
        // Taken inside the callback, so each time the menu asks it gets the state of that moment,
        // not of construction.
        const WorkspaceCommandActions::Snapshot snapshot{m_state.windowSceneID(),        m_state.chatID(),
                                                         m_viewModel->isProcessing(),     bool(m_state.inputs().project),
                                                         m_state.showSimulator(),         m_state.isBrowserOverlayPresented(),
                                                         m_state.reachedRepositories(),   m_state.runnableRepositories()};
        WorkspaceCommandActions::Steps steps;
        steps.runRepository = [this](const ScopedRepository& repository) { runRepository(repository); };
        // The menu may keep this action for a while, so it must not keep the chat alive with it.
        steps.pause = [model = std::weak_ptr<ChatViewModel>(m_viewModel)] {
            if (const std::shared_ptr<ChatViewModel> chat = model.lock())
                chat->pauseByPerson();
        };
        steps.showChat = [this] { m_state.setPane(WorkspacePane::chat); };
        steps.showFiles = [this] { m_state.setPane(WorkspacePane::files); };
        steps.closeSimulator = [this] { m_hooks.closeSimulatorColumn(QStringLiteral("dismissed")); };
        steps.hideBrowser = [this] { m_hooks.setBrowserPresented(false, QStringLiteral("dismissed")); };
        // Without a browser on this computer there is nothing to show.
        if (BrowserSessions::shared().canMakeSessions())
            steps.showBrowser = m_hooks.showBrowser;
        return WorkspaceCommandActions::make(snapshot, steps, WorkspaceRunTargets::hasRecordedTypeOnDisk);
    });

    WorkspaceToolbar::Steps toolbarSteps;
    toolbarSteps.closeToChats = m_hooks.closeToChats;
    toolbarSteps.showSidebar = m_hooks.toggleThreadsColumn;
    toolbarSteps.closeNewChat = m_state.inputs().onCloseNewChat;
    toolbarSteps.openBrowser = m_hooks.showBrowser;
    toolbarSteps.showProjectSettings = [this] { m_state.setProjectSettingsPresented(true); };
    toolbarSteps.runRepository = [this](const ScopedRepository& repository) { runRepository(repository); };
    toolbarSteps.addToFolder = [this](FolderAddition addition) { m_state.setFolderAddition(addition); };
    toolbarSteps.selectPane = [this](WorkspacePane pane) { m_state.setPane(pane); };
    toolbarSteps.runtimeControls = m_hooks.runtimeToolbarControls;
    // The wrapping lambda would count as set even around an empty hook, so it is made only when
    // there is a hook to call.
    if (m_hooks.browserButton)
        toolbarSteps.browserButton = [make = m_hooks.browserButton, open = m_hooks.showBrowser] { return make(open); };
    toolbarSteps.searchField = m_hooks.searchField;
    // The page function is moved away here; m_page holds the copy that placeBottomBar() goes on
    // using.
    m_toolbar = new WorkspaceToolbar(view, std::move(page), m_branchState, std::move(toolbarSteps), this);
    if (m_content)
        m_content->installEventFilter(this);
    // The bar's controls come on screen after it is placed (a chip once its
    // branch is read): it is sized again whenever its contents change.
    m_toolbar->bottomBar()->installEventFilter(this);

    const std::optional<QString> projectID = projectIDOf(m_state);
    m_runStarter = new WorkspaceRunStarter(m_state, view, [this, projectID] { return m_projects.scope(projectID); }, this);
    // Starts from the local runs' hooks and replaces just the two starts for which the workspace
    // brought its own.
    WorkspaceRunStarter::Hooks runHooks = WorkspaceRunStarter::localRuns(*m_runStarter);
    if (m_hooks.startWebRun)
        runHooks.startWebRun = m_hooks.startWebRun;
    if (m_hooks.startIOSRun)
        runHooks.startIOSRun = m_hooks.startIOSRun;
    m_runStarter->setHooks(runHooks);

    // Only built here; appear() is called near the end of the constructor.
    m_lifecycle = new WorkspaceLifecycle(m_state, WorkspaceLifecycle::Services::application(chatID),
                                         {m_hooks.afterAppearance, m_hooks.beforeDisappearance, m_hooks.markChatAway},
                                         this);
    const std::shared_ptr<duzudevi::ProjectModel>& project = m_state.inputs().project;
    // A project without a folder gets no roadmap, because the shared roadmap is looked up by the
    // folder's path.
    if (project && !project->path().isEmpty())
        m_lifecycle->setRoadmap(&ProjectRoadmapModel::shared(project->path()));
    connect(m_viewModel.get(), &ChatViewModel::isProcessingChanged, m_lifecycle,
            [this] { m_lifecycle->chatProcessingChanged(m_viewModel->isProcessing()); });
    connect(&EveryWindowMinimised::shared(), &EveryWindowMinimised::didEnterBackground, m_lifecycle,
            &WorkspaceLifecycle::enteredBackground);

    // Takes the merged hooks, so a run asked for through a request starts an iOS run by the same
    // function as the run starter.
    m_runRequests = new WorkspaceRunOpenRequests(
        chatID, WorkspaceRunOpenRequests::Services::application(chatID),
        {m_hooks.showWebPage, runHooks.resignFirstResponder, runHooks.startIOSRun}, this);
    // The chat and project stay as they are now, while refresh() keeps the scene up to date.
    m_links = new WorkspaceProjectLinks(DeepLinkRouter::shared(), {m_state.windowSceneID(), chatID, projectID}, this);

    // Recorded before connecting, so that followBrowserPage() can tell a page that closed from one
    // that was never there.
    m_hadBrowserPage = BrowserSessions::shared().session(chatID) != nullptr;
    connect(&BrowserSessions::shared(), &BrowserSessions::sessionsChanged, this, &WorkspaceCommands::followBrowserPage);
    connect(&m_state, &WorkspaceState::changed, this, &WorkspaceCommands::refresh);
    connect(m_viewModel.get(), &ChatViewModel::isProcessingChanged, this, &WorkspaceCommands::refresh);
    // A lone chat's title follows the chat's.
    connect(m_state.inputs().chat.get(), &duzudevi::ChatModel::threadChanged, this, &WorkspaceCommands::refreshToolbar);
    if (m_branchState)
        connect(m_branchState, &ProjectBranchState::headChanged, this, &WorkspaceCommands::refreshToolbar);
    connect(&RunningChats::shared(), &RunningChats::runningChatIDsChanged, this,
            &WorkspaceCommands::refreshToolbar);
    // Queued: a page changes as its window closes, when the bar must not be remade.
    const auto refreshRuntimeControls = [this, chatID](const QString& changed) {
        if (changed == chatID)
            m_toolbar->refreshRuntimeControls();
    };
    connect(&LocalSimulatorSessions::shared(), &LocalSimulatorSessions::sessionChanged, this, refreshRuntimeControls,
            Qt::QueuedConnection);
    connect(&BrowserSessions::shared(), &BrowserSessions::pageChanged, this, refreshRuntimeControls,
            Qt::QueuedConnection);
    // Comes after the connections above, so that a state change made while appearing already
    // reaches refresh().
    m_lifecycle->appear();
    // Once the workspace's builder has put it in its place.
    QTimer::singleShot(0, this, &WorkspaceCommands::refreshToolbar);
}

WorkspaceCommands::~WorkspaceCommands()
{
    // The lifecycle is a child, deleted by the QObject destructor after this body, and the hooks
    // it was given still find the members they use.
    m_lifecycle->disappear();
}

// Without the runtime pane's own steps, the state still says what shows.
void WorkspaceCommands::fillLeastHooks()
{
    // These steps read m_hooks when they run, not when they are made. The smaller ones can
    // therefore build on setBrowserPresented, whether it came from the workspace or from here.
    // Hooks not named here may stay empty.
    if (!m_hooks.closeSimulatorColumn)
        m_hooks.closeSimulatorColumn = [this](const QString&) { m_state.setShowSimulator(false); };
    if (!m_hooks.setBrowserPresented)
        m_hooks.setBrowserPresented = [this](bool shown, const QString&) { m_state.setBrowserOverlayPresented(shown); };
    if (!m_hooks.showBrowser) {
        m_hooks.showBrowser = [this] {
            // The browser is presented only when opening succeeded, so a failure leaves the state
            // as it was.
            if (BrowserPlace::open(BrowserSessions::shared(), m_state.chatID()))
                m_hooks.setBrowserPresented(true, QStringLiteral("opened"));
        };
    }
    if (!m_hooks.showWebPage)
        m_hooks.showWebPage = [this](RepoType) { m_hooks.setBrowserPresented(true, QStringLiteral("run")); };
}

// For changes that can touch the menu as well. Signals that concern only the bar, such as a new
// branch head or title, go straight to refreshToolbar().
void WorkspaceCommands::refresh()
{
    m_menu->refresh();
    m_links->setSceneID(m_state.windowSceneID());
    refreshToolbar();
}

// Builds the toolbar's state from nothing on each call, so no value is left over from an earlier
// one. It needs the inputs' chat to be set, as the title is read from it without a test.
void WorkspaceCommands::refreshToolbar()
{
    const std::vector<ScopedRepository>& reached = m_state.reachedRepositories();
    const std::vector<ScopedRepository>& candidates =
        WorkspaceRunTargets::candidates(reached, m_state.runnableRepositories());
    const WorkspaceInputs& inputs = m_state.inputs();

    WorkspaceToolbar::State toolbar;
    WorkspaceToolbarItems::Inputs& items = toolbar.items;
    items.wrapsInNavigationStack = inputs.wrapsInNavigationStack;
    items.hasOnClose = bool(inputs.onClose);
    items.showsRuntimeInToolbar = m_state.runtimeCoversChat();
    // An unset value means there is no threads column to toggle; a set one tells whether it is
    // hidden. So unset gives false and false, and a set true gives true and true.
    items.hasThreadsColumnToggle = m_state.threadsColumnHidden().has_value();
    items.isThreadsColumnHidden = m_state.threadsColumnHidden().value_or(false);
    items.hasOnCloseNewChat = bool(inputs.onCloseNewChat);
    items.isPushedOnList = inputs.isPushedOnList;
    items.hasProject = bool(inputs.project);
    items.reachedCount = int(reached.size());
    items.candidateCount = int(candidates.size());
    items.isFilesPane = m_state.pane() == WorkspacePane::files;
    items.isRegularWidth = m_state.isRegularWidth();
    // Without a branch state, or before its head is known, the choice is made as for a project
    // with no branch to show.
    items.branchChip = BranchChipChoice::choose(reached, m_branchState && m_branchState->head().has_value());
    items.isWideLayout = m_state.isSideBySide();
    // Simulator and browser count alike: either one makes the runtime open.
    items.isRuntimeOpen = m_state.showSimulator() || m_state.isBrowserOverlayPresented();
    toolbar.isClosingToChats = m_state.isClosingToChats();
    toolbar.isProcessing = m_viewModel->isProcessing();
    toolbar.isProjectBusy = m_state.isBranchLocked();
    toolbar.project = inputs.project;
    toolbar.reached = reached;
    toolbar.pane = m_state.pane();
    toolbar.loneChatTitle = ProjectActiveChatView::loneChatTitle(inputs.chat->thread().title);
    for (const ScopedRepository& repository : candidates)
        toolbar.runTargets.emplace_back(
            repository, WorkspaceRunTargets::title(repository, WorkspaceRunTargets::hasRecordedTypeOnDisk(repository)));
    m_toolbar->update(toolbar);
    // The bar's items may have come or gone with the update, and both its visibility and its size
    // depend on them.
    placeBottomBar();
}

// Only watches: the events go on to their widgets through the base class. The bar is placed by the
// content's geometry, so it has to follow when the content moves or changes size, and a layout
// request tells that its own size hint may differ.
bool WorkspaceCommands::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_content && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        placeBottomBar();
    else if (watched == m_toolbar->bottomBar() && event->type() == QEvent::LayoutRequest)
        placeBottomBar();
    return QObject::eventFilter(watched, event);
}

// Pages pushed over the Files pane bring their own bottom bars.
void WorkspaceCommands::placeBottomBar()
{
    // Page and stack are found afresh on each call, since either may have changed since the last
    // one.
    QWidget* bar = m_toolbar->bottomBar();
    QWidget* page = m_page ? m_page() : nullptr;
    NavigationStack* stack = page ? NavigationStack::of(page) : nullptr;
    // The stack's path decides whether the bar shows, so the connection moves along with the page.
    // Comparing first keeps repeated calls from connecting to the same stack twice, and the old
    // stack is let go so that its changes no longer place this bar.
    if (stack != m_watchedStack) {
        if (m_watchedStack)
            disconnect(m_watchedStack, &NavigationStack::pathChanged, this, &WorkspaceCommands::placeBottomBar);
        m_watchedStack = stack;
        if (stack)
            connect(stack, &NavigationStack::pathChanged, this, &WorkspaceCommands::placeBottomBar);
    }
    // Without a stack nothing can be pushed over the page, so it counts as being on top.
    const bool onTop = !stack || stack->topPage() == page;
    const bool shows = m_content && onTop && !m_toolbar->items().bottom.empty();
    bar->setVisible(shows);
    if (!shows)
        return;
    const QRect content = m_content->geometry();
    const QSize hint = bar->sizeHint();
    // QRect::bottom() is the last row inside, hence the 1. Content from row 50 with height 600 has
    // its bottom at 649, so a bar 40 high starts at 610 and ends on row 649. The width is capped:
    // a hint of 900 in content 700 wide gives 700.
    bar->setGeometry(content.left(), content.bottom() + 1 - hint.height(), std::min(hint.width(), content.width()),
                     hint.height());
    // The bar lies over the content's lower edge, so it has to be above its siblings to be seen.
    bar->raise();
}

// The one way into the run starter for both the menu and the toolbar.
void WorkspaceCommands::runRepository(const ScopedRepository& repository)
{
    m_runStarter->runRepository(repository);
}

void WorkspaceCommands::followBrowserPage()
{
    const bool hasPage = BrowserSessions::shared().session(m_state.chatID()) != nullptr;
    // Goes on only when a page was there and is now gone. From false to true the second test
    // returns, and with no change the first does. The exchange stands first so that the new value
    // is stored on every call.
    if (std::exchange(m_hadBrowserPage, hasPage) == hasPage || hasPage)
        return;
    // The page is gone for good, so the runs are told and the browser's state is cleared. The
    // closing flag is dropped last, after the hook, which still finds it as it was.
    LocalRuns::shared().notePageHidden(m_state.chatID());
    m_state.setBrowserMoving(false);
    m_state.setBrowserPulled(false);
    m_hooks.setBrowserPresented(false, QStringLiteral("dismissed"));
    m_state.setBrowserClosing(false);
}

void WorkspaceCommands::afterSend(bool sent, const QString& prompt)
{
    // The commands supply only the means, hiding the browser and putting text into the composer;
    // the outcome, the prompt and the side-by-side layout are passed on for the choice between
    // them.
    AfterWorkspaceSend::handle(sent, prompt, m_state.isSideBySide(),
                               {[this] { m_hooks.setBrowserPresented(false, QStringLiteral("turn_started")); },
                                m_hooks.insertIntoComposer});
}

} // namespace vosk
