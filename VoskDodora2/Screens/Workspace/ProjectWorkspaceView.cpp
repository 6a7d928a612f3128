/*
 * Lays out a chat beside at most one side column and keeps both in step with a shared workspace
 * state. User actions and window sizes are written to the state; its changed signal leads back
 * through stateChanged, which first reacts to what differs and then lays everything out. The
 * pieces supply the column contents and the runtime operations, with plain fallbacks or no action
 * where one is unset. A column's content lives only while it is shown: it is deleted on a change
 * of column, on hide and on destruction, and made again by the next layout that needs it.
 */
#include "Screens/Workspace/ProjectWorkspaceView.h"

#include "Core/ApiKeys/APIKeysState.h"
#include "Core/Backend/VoskAuth.h"
#include "Core/Browser/BrowserPlace.h"
#include "Core/Browser/BrowserSessions.h"
#include "Core/ChatSession/ChatViewModel.h"
#include "Core/ChatSession/ChatSessionStore.h"
#include "Core/Repositories/ProjectBranchState.h"
#include "Core/Repositories/UncommittedChangesState.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Screens/ChatView/ChatPromptSendTransitionCoordinator.h"
#include "Screens/ChatView/ChatScreen.h"
#include "Screens/FullScreen/FullScreenSidebarButton.h"
#include "Screens/HostWindow/HostWindow.h"
#include "Views/Controls/ColumnDivider.h"
#include "Screens/Workspace/HorizontalSizeClass.h"
#include "Screens/Workspace/WorkspaceChatColumn.h"
#include "Screens/Workspace/WorkspaceColumnMotion.h"
#include "Views/Animation/ReducedMotion.h"
#include "Views/Animation/SnapshotFade.h"
#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/NavigationStack.h"

#include "Storage/ChatModel.h"
#include "Projects/ProjectModel.h"

#include <QHideEvent>
#include <QShortcut>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace vosk {
namespace {

using WorkspaceLayout::SideColumn;

// The flags are read once, at the start; the browser question is a function instead, answered when
// it is asked. That function captures nothing, so it can outlive this call.
WorkspaceStart startOf(const duzudevi::ChatModel& chat, const ChatViewModel& viewModel)
{
    WorkspaceStart start;
    start.chatHasHistory = viewModel.chatHasHistory();
    start.hasResumableRequest = chat.hasResumableChatRequest();
    start.isProcessing = viewModel.isProcessing();
    start.isVoskAccountSignedIn = VoskAuth::currentAccount().has_value();
    // Where no engine may run, the browser's place stands in for the page and says why.
    start.chatHasBrowserPage = [](const QString& chatID) {
        return BrowserPlace::hasSomethingToShow(BrowserSessions::shared(), chatID);
    };
    return start;
}

// An empty piece's place: the window's background.
QWidget* emptyColumn(QWidget* parent)
{
    // A plain child widget does not paint a background of its own, so without the fill the parent
    // would show through.
    auto* column = new QWidget(parent);
    column->setAutoFillBackground(true);
    column->setBackgroundRole(QPalette::Window);
    return column;
}

} // namespace

ProjectWorkspaceView::ProjectWorkspaceView(duzudevi::ProjectsManager& projects, WorkspaceInputs inputs,
    ChatView::Environment chatEnvironment, WorkspacePieces pieces, QWidget* parent)
    : QWidget(parent)
    , m_projects(projects)
    , m_pieces(std::move(pieces))
    , m_viewModel(ChatSessionStore::shared().viewModel(inputs.chat->id()))
    , m_branchState(new ProjectBranchState(this))
    , m_changesState(new UncommittedChangesState(this))
    , m_keysState(new APIKeysState(this))
{
    // Must come before the next line, which moves the inputs, and the chat pointer in them, into
    // the state.
    const WorkspaceStart start = startOf(*inputs.chat, *m_viewModel);
    m_state = new WorkspaceState(std::move(inputs), start, this);
    // Read before the environment is moved into buildMainContent.
    m_integrations = chatEnvironment.integrations;
    buildMainContent(std::move(chatEnvironment));

    m_divider = new ColumnDivider({WorkspaceLayout::leastColumnWidth, {}, true}, QString(), this);
    m_divider->hide();
    // A drag changes only the state; the placement reads the width back from there.
    connect(m_divider, &ColumnDivider::resizeRequested, m_state, &WorkspaceState::resizeSideColumn);
    // The toggle is looked up at the click, so the button follows whichever one the host set last
    // and does nothing when there is none.
    m_sidebarButton = new FullScreenSidebarButton(
        [this] {
            if (m_threadsColumnToggle && m_threadsColumnToggle->toggle)
                m_threadsColumnToggle->toggle();
        },
        this);
    m_sidebarButton->hide();
    // Only for the keyboard: no control shows it, and it is heard wherever
    // the window's focus is.
    m_exitFullScreen = new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &ProjectWorkspaceView::exitFullScreen,
        Qt::WindowShortcut);
    // Enabled by placeSideColumn only while a column fills the screen; otherwise it would take
    // Escape from the rest of the window.
    m_exitFullScreen->setEnabled(false);

    m_columnMotion = new WorkspaceColumnMotion(this);
    // A hidden screen has let its column's content go.
    connect(m_columnMotion, &WorkspaceColumnMotion::moved, this, [this] {
        if (isVisible())
            placeSideColumn(m_shownColumn);
    });
    m_wasSideBySide = m_state->isSideBySide();

    // From here the order matters: the state is heard before the pieces are attached, and the
    // baseline for react is taken after they have run, so it includes what they set up. The first
    // layout comes last, when the chat side, the divider and the motion it uses all exist.
    connect(m_state, &WorkspaceState::changed, this, &ProjectWorkspaceView::stateChanged);
    attachPieces();
    m_observed = observed();
    layOut();
}

// The chat's layout stays for its next workspace, even when this one goes
// without being hidden first.
ProjectWorkspaceView::~ProjectWorkspaceView()
{
    m_state->rememberScreen();
    // The side column's content may share the workspace's stores: it goes before them.
    delete m_columnContent;
    // The bar may belong to the host's stack and outlive this view, so it must not stay hidden.
    // The QPointer is null if the bar went first.
    if (m_hiddenBar)
        m_hiddenBar->show();
}

void ProjectWorkspaceView::buildMainContent(ChatView::Environment chatEnvironment)
{
    // A part is set only when its piece is, so the chat column can tell a missing one by its empty
    // function. The lambdas add the workspace as the first argument.
    WorkspaceChatColumn::Parts parts;
    if (m_pieces.accessoryStack)
        parts.accessoryStack = [this](ChatViewModel& viewModel) { return m_pieces.accessoryStack(*this, viewModel); };
    // Until the linked column is there, every file opens in its sheet.
    if (m_pieces.openLinkInColumn)
        parts.openInColumn = [this](const ChatFileDestination& destination) {
            return m_pieces.openLinkInColumn(*this, destination);
        };
    if (m_pieces.openRoadmap)
        parts.openRoadmap = [this](const std::optional<QString>& itemID) { m_pieces.openRoadmap(*this, itemID); };
    if (!m_state->inputs().wrapsInNavigationStack) {
        // Here m_stack and m_ownPage stay null, which makes updateNavigationBar look for the
        // host's stack and page instead.
        m_chatColumn = new WorkspaceChatColumn(*m_state, m_projects, m_viewModel, std::move(parts),
            std::move(chatEnvironment), this);
        m_mainContent = m_chatColumn;
    } else {
        m_ownPage = new QWidget;
        auto* pageLayout = new QVBoxLayout(m_ownPage);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        m_chatColumn = new WorkspaceChatColumn(*m_state, m_projects, m_viewModel, std::move(parts),
            std::move(chatEnvironment), m_ownPage);
        pageLayout->addWidget(m_chatColumn);
        // The stack reads the root's bar item as it is made.
        describe(m_ownPage);
        m_stack = new NavigationStack(m_ownPage, this);
        m_mainContent = m_stack;
    }
    // The lambda captures by value, so it holds its own copy of the callback although the name
    // here is a reference into the state's inputs.
    if (const std::function<void()>& onPromptSent = m_state->inputs().onPromptSent)
        connect(&m_chatColumn->chatScreen()->flight(), &ChatPromptSendTransitionCoordinator::sendRevisionChanged, this,
            [onPromptSent] { onPromptSent(); });
}

// Runs each set attachment once, in the order listed. They receive the whole workspace, so the
// chat side has to be built before; no side column content has been made yet at this point.
void ProjectWorkspaceView::attachPieces()
{
    for (const WorkspacePieces::Attachment* attachment : {&m_pieces.sheets, &m_pieces.notifications,
             &m_pieces.attachmentMenu, &m_pieces.toolbar, &m_pieces.commands, &m_pieces.roadmapSurface,
             &m_pieces.runtimeLayers, &m_pieces.runtimePane})
        if (*attachment)
            (*attachment)(*this);
}

// A chat in a project shows its own title, one without a project the title prepared for it. A chat
// titled "Chat" therefore reads "Chat" in a project and "New Chat" alone.
void ProjectWorkspaceView::describe(QWidget* page)
{
    const WorkspaceInputs& inputs = m_state->inputs();
    // The title only: the workspace's toolbar puts the bar's controls.
    NavigationItem::of(page)->setTitle(inputs.project ? inputs.chat->thread().title : inputs.loneChatTitle);
}

ChatScreen* ProjectWorkspaceView::chatScreen() const
{
    return m_chatColumn->chatScreen();
}

void ProjectWorkspaceView::setChatSideRoom(std::optional<double> room)
{
    m_state->setChatSideRoom(room);
}

// The state gets three cases: hidden, shown, or no value when the host has no threads column to
// toggle. It is told first because the next line moves the toggle away.
void ProjectWorkspaceView::setThreadsColumnToggle(std::optional<ThreadsColumnToggle> toggle)
{
    m_state->setThreadsColumnHidden(toggle ? std::optional<bool>(toggle->isHidden) : std::nullopt);
    m_threadsColumnToggle = std::move(toggle);
}

// With a runtime piece the whole operation is handed over, state included. Without one only the
// overlay flag is set and the reason is dropped. hideSimulator and showBrowser follow the same
// pattern.
void ProjectWorkspaceView::setBrowserPresented(bool presented, const QString& reason)
{
    if (m_pieces.runtime.setBrowserPresented)
        m_pieces.runtime.setBrowserPresented(*this, presented, reason);
    else
        m_state->setBrowserOverlayPresented(presented);
}

void ProjectWorkspaceView::hideSimulator()
{
    if (m_pieces.runtime.hideSimulator)
        m_pieces.runtime.hideSimulator(*this);
    else
        m_state->setShowSimulator(false);
}

void ProjectWorkspaceView::showBrowser()
{
    if (m_pieces.runtime.showBrowser)
        m_pieces.runtime.showBrowser(*this);
    else
        m_state->setBrowserOverlayPresented(true);
}

// Runs start only through the runtime: without it nothing can run.
void ProjectWorkspaceView::startWebRun(const WebRunTarget& target)
{
    if (m_pieces.runtime.startWebRun)
        m_pieces.runtime.startWebRun(*this, target);
}

void ProjectWorkspaceView::startSimulatorRun(const SimulatorSessionStore::SimulatorRunTarget& target)
{
    if (m_pieces.runtime.startSimulatorRun)
        m_pieces.runtime.startSimulatorRun(*this, target);
}

void ProjectWorkspaceView::startRemoteSimulatorRun(const SimulatorSessionStore::SimulatorRunTarget& target)
{
    if (m_pieces.runtime.startRemoteSimulatorRun)
        m_pieces.runtime.startRemoteSimulatorRun(*this, target);
}

// Clears the flag only; the next layout puts the column back beside the chat and turns the
// shortcut off again.
void ProjectWorkspaceView::exitFullScreen()
{
    m_state->setSimulatorFullScreenPresented(false);
}

ProjectWorkspaceView::Observed ProjectWorkspaceView::observed() const
{
    return {m_state->pane(), m_state->isRegularWidth(), m_state->runtimeCoversChat()};
}

// The new baseline is stored before react runs, because react may itself change the pane and so
// cause another round. Layout comes after, so it already works with the corrected state.
void ProjectWorkspaceView::stateChanged()
{
    const Observed before = m_observed;
    m_observed = observed();
    react(before);
    layOut();
}

// Each reaction runs on a change of what it watches, never at the start.
void ProjectWorkspaceView::react(const Observed& before)
{
    // Files and Artifacts take the transcript's place, so the keyboard focus is dropped on the way
    // there. Going back to the chat drops nothing.
    if (m_observed.pane != before.pane && m_observed.pane != WorkspacePane::chat) {
        resignFocus();
        if (m_observed.pane == WorkspacePane::files && m_state->inputs().project)
            m_state->inputs().project->refreshLayout();
    }
    // Artifacts gives way to the chat when the width stops being regular. Only the step from
    // regular to not regular counts, so widening again does not bring Artifacts back.
    if (before.isRegularWidth && !m_observed.isRegularWidth && m_state->pane() == WorkspacePane::artifacts)
        m_state->setPane(WorkspacePane::chat);
    // Happens once, as the runtime begins to cover the chat. With Files open, the pane goes to
    // chat, and the round that follows sees files to chat, which causes no further reaction.
    if (!before.runtimeCoversChat && m_observed.runtimeCoversChat)
        m_state->setPane(WorkspacePane::chat);
}

void ProjectWorkspaceView::resignFocus()
{
    // Asks the window, so the focus is cleared wherever it is, also outside this workspace.
    if (QWidget* focused = window()->focusWidget())
        focused->clearFocus();
}

void ProjectWorkspaceView::measure()
{
    m_state->setSideBySideWidth(width());
    m_state->setHorizontalSizeClass(isRegularWidth(*this) ? WorkspaceSizeClass::regular : WorkspaceSizeClass::compact);
}

// The column is read once so that all steps agree on it. Its content must be made before it is
// placed, since the placement uses the content widget. The navigation bar reads m_shownColumn,
// which updateSideColumn sets, and the host is told last, when the geometry is in place.
void ProjectWorkspaceView::layOut()
{
    const SideColumn column = m_state->sideColumn();
    updateSideColumn(column);
    m_chatColumn->update();
    placeSideColumn(column);
    updateNavigationBar();
    publish(column);
}

void ProjectWorkspaceView::updateSideColumn(SideColumn column)
{
    // The ID tells two linked files apart: going from one to another keeps the same kind of column
    // but still needs new content.
    const std::optional<QString> linkedID =
        column == SideColumn::linked ? std::optional<QString>(m_state->linkedColumn()->id()) : std::nullopt;
    const bool isSideBySide = m_state->isSideBySide();
    // The exchange stands before the early return so that the remembered value is renewed on every
    // layout, also when the column stays the same.
    const bool sideBySideStayed = isSideBySide == std::exchange(m_wasSideBySide, isSideBySide);
    if (column == m_shownColumn && linkedID == m_shownLinkedColumnID)
        return;
    // Needs the old content alive, so it comes before the delete. Afterwards only the motion's
    // departing picture can stand in for it.
    m_columnMotion->change(m_shownColumn != SideColumn::none, column != SideColumn::none, m_columnContent,
        animatesColumnChange(sideBySideStayed));
    // Deleted at once, not later, so old and new content never exist together. The QPointer turns
    // null by itself, which is how it stays when no column follows.
    delete m_columnContent.data();
    m_shownColumn = column;
    m_shownLinkedColumnID = linkedID;
    if (column == SideColumn::none)
        return;
    m_columnContent = makeColumnContent(column);
    // A child made after its parent was shown stays hidden until it is shown explicitly.
    m_columnContent->show();
}

QWidget* ProjectWorkspaceView::makeColumnContent(SideColumn column)
{
    const WorkspacePieces::ColumnMaker* maker = nullptr;
    switch (column) {
    case SideColumn::runtime:
        maker = &m_pieces.runtimeColumn;
        break;
    case SideColumn::changes:
        maker = &m_pieces.changesColumn;
        break;
    case SideColumn::roadmap:
        maker = &m_pieces.roadmapColumn;
        break;
    case SideColumn::linked:
        // Linked content is returned from inside the switch because its maker also takes the
        // linked column. The other makers share one signature and are called below.
        if (m_pieces.linkedColumn)
            return m_pieces.linkedColumn(*this, *m_state->linkedColumn(), this);
        return emptyColumn(this);
    case SideColumn::none:
        break;
    }
    if (maker && *maker)
        return (*maker)(*this, this);
    // An unset maker still yields a widget, so the placement has something to put beside the chat.
    return emptyColumn(this);
}

// Column changes the person asked for move on the workspace's spring; one
// that follows the window's width, a full-screen runtime, a hidden screen
// and reduced motion move at once.
bool ProjectWorkspaceView::animatesColumnChange(bool sideBySideStayed) const
{
    return sideBySideStayed && isVisible() && !m_state->isSimulatorFullScreenPresented()
        && !ReducedMotion::shared().isOn();
}

// The chat keeps at least the room left beside the column; a full-screen
// column covers the whole screen and needs no divider. On its way in or out
// the column (or the picture of the one that went) follows the chat's edge.
void ProjectWorkspaceView::placeSideColumn(SideColumn column)
{
    // The full-screen flag alone is not enough: with no column there is nothing to fill the
    // screen, and Escape stays off.
    const bool fullScreen = m_state->isSimulatorFullScreenPresented() && column != SideColumn::none;
    m_exitFullScreen->setEnabled(fullScreen);
    m_sidebarButton->setVisible(WorkspaceLayout::showsFullScreenSidebarButton(
        column, m_state->isSimulatorFullScreenPresented(), m_state->threadsColumnHidden()));
    SnapshotFade* departing = m_columnMotion->departingPicture();
    // A column that has gone may still have its picture moving out. Only when that is gone too
    // does the chat get the full width.
    if (column == SideColumn::none && !departing) {
        m_mainContent->setGeometry(rect());
        m_divider->hide();
        return;
    }
    // A departing picture keeps its own width, as the state no longer shows a column for it.
    // Otherwise the state's width is rounded to whole pixels, so 420.6 becomes 421.
    const int columnWidth =
        column == SideColumn::none ? departing->pictureWidth() : int(std::lround(m_state->sideColumnWidth()));
    const WorkspaceLayout::ColumnPlacement at =
        WorkspaceLayout::columnPlacement(width(), columnWidth, m_columnMotion->presented());
    const int chatWidth = at.chatWidth;
    m_mainContent->setGeometry(0, 0, chatWidth, height());
    if (fullScreen) {
        // The chat keeps its narrower geometry underneath; the column only has to lie on top of
        // it.
        m_columnContent->setGeometry(rect());
        m_columnContent->raise();
        m_divider->hide();
    } else {
        // With no column the picture is what moves, and it cannot be null here because of the
        // early return above.
        QWidget* drawn = column == SideColumn::none ? departing : m_columnContent.data();
        drawn->setGeometry(at.columnX, 0, columnWidth, height());
        // One column replacing another leaves both a picture and new content. The picture lies
        // exactly over the new content, on top, so that it can fade away from it.
        if (departing && departing != drawn) {
            departing->setGeometry(drawn->geometry());
            departing->raise();
        }
        const WorkspaceLayout::WidthRange range = m_state->dividerRange();
        m_divider->setRange({range.minimum, range.maximum});
        m_divider->setColumnWidth(m_state->sideColumnWidth());
        m_divider->setAccessibleDescription(WorkspaceLayout::dividerHint(column));
        // Centred on the chat's right edge: for a chat 600 wide and a grab width of 10, it would
        // reach from 595 to 605. It overlaps both sides, so it has to be raised above them.
        m_divider->setGeometry(chatWidth - ColumnDivider::grabWidth / 2, 0, ColumnDivider::grabWidth, height());
        m_divider->show();
        m_divider->raise();
    }
    m_sidebarButton->move(WorkspaceLayout::fullScreenSidebarButtonInset, WorkspaceLayout::fullScreenSidebarButtonInset);
    // Comes last because the full-screen column was raised above and would otherwise cover the
    // button.
    m_sidebarButton->raise();
}

// The back control shows only on the thread list's stack, and not while the
// runtime covers the chat; a full-screen runtime hides the whole bar.
void ProjectWorkspaceView::updateNavigationBar()
{
    // The workspace's own stack and page go first; otherwise the stack around this view and the
    // page in it that holds the view are used. With neither, there is no bar to change.
    NavigationStack* stack = m_stack ? m_stack : NavigationStack::of(this);
    QWidget* page = m_ownPage ? m_ownPage : (stack ? stack->pageHolding(this) : nullptr);
    if (page)
        NavigationItem::of(page)->setHidesBackButton(
            !m_state->inputs().isPushedOnList || m_state->runtimeCoversChat());
    if (!stack)
        return;
    const bool hidesBar = m_state->isSimulatorFullScreenPresented() && m_shownColumn == SideColumn::runtime;
    // Only a visible bar is hidden and remembered, so the branch below brings back nothing but
    // what was hidden here. Repeated layouts in full screen find the bar already hidden and leave
    // m_hiddenBar alone.
    if (hidesBar && stack->bar()->isVisible()) {
        m_hiddenBar = stack->bar();
        m_hiddenBar->hide();
    } else if (!hidesBar && m_hiddenBar) {
        m_hiddenBar->show();
        m_hiddenBar = nullptr;
    }
}

// The room depends on the kind of column, not on the width it was dragged to. From none to changes
// it goes from 0 to 341 and is sent; from changes to roadmap it stays 341 and nothing is sent.
void ProjectWorkspaceView::publish(SideColumn column)
{
    const double room = WorkspaceLayout::columnRoom(column);
    const bool fullScreen = WorkspaceLayout::isRuntimeFullScreen(column, m_state->isSimulatorFullScreenPresented());
    if (room != m_publishedRoom) {
        // Stored before the signal, so a slot that asks for runtimeColumnRoom() gets the new value
        // and a layout started from the slot does not send it twice.
        m_publishedRoom = room;
        emit runtimeColumnRoomChanged(room);
    }
    if (fullScreen != m_publishedFullScreen) {
        m_publishedFullScreen = fullScreen;
        emit runtimeFullScreenChanged(fullScreen);
    }
}

void ProjectWorkspaceView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    measure();
    // The column follows the new width at once; the state's change comes on
    // the next turn.
    placeSideColumn(m_shownColumn);
}

void ProjectWorkspaceView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Looked up at every show, when the view stands in its window; it may have been put in another
    // one since the last time.
    m_state->setWindowSceneID(HostWindow::sceneIDHolding(this));
    measure();
    // The side column went with the last hide; it is made again.
    layOut();
}

void ProjectWorkspaceView::hideEvent(QHideEvent* event)
{
    // A minimized window keeps its column. Otherwise the column's content
    // may share the workspace's stores: it goes before them, and no column
    // is shown until the next show makes it again.
    if (!event->spontaneous()) {
        // Remembered while the column is still there, before the lines below reset what is shown.
        m_state->rememberScreen();
        delete m_columnContent;
        // Without this reset the next show would find the column unchanged, return early from
        // updateSideColumn and place content that is no longer there. It also lets a resize while
        // hidden take the path without a column.
        m_shownColumn = SideColumn::none;
        m_shownLinkedColumnID.reset();
    }
    QWidget::hideEvent(event);
}

} // namespace vosk
