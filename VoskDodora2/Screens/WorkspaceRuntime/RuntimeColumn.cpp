/*
 * Keeps the side column's toolbar and content in step with the workspace's state. A change of
 * state runs follow(), which shows or hides the bar, swaps the content if needed and refreshes the
 * toolbar, while the browser and simulator signals refresh the toolbar alone. Both steps remember
 * what they last built, so a signal that changes neither the look nor the runtime shown leaves the
 * widgets in place.
 */
#include "Screens/WorkspaceRuntime/RuntimeColumn.h"

#include "Core/Browser/BrowserSessions.h"
#include "Core/Simulators/LocalSimulatorSessions.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Screens/Workspace/ProjectWorkspaceView.h"
#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/NavigationStack.h"

#include <QVBoxLayout>

namespace vosk {

void RuntimeColumn::install(WorkspacePieces& pieces)
{
    pieces.runtimeColumn = [](ProjectWorkspaceView& workspace, QWidget* parent) -> QWidget* {
        return new RuntimeColumn(workspace, parent);
    };
}

RuntimeColumn::RuntimeColumn(ProjectWorkspaceView& workspace, QWidget* parent)
    : QWidget(parent)
    , m_workspace(workspace)
    , m_page(new QWidget)
{
    m_page->setAutoFillBackground(true);
    m_page->setBackgroundRole(QPalette::Window);
    auto* pageLayout = new QVBoxLayout(m_page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    m_stack = new NavigationStack(m_page, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);
    connect(&m_workspace.state(), &WorkspaceState::changed, this, &RuntimeColumn::follow);
    // The agent's hold on the page changes the close button.
    connect(&BrowserSessions::shared(), &BrowserSessions::pageChanged, this, &RuntimeColumn::updateToolbar);
    connect(&BrowserSessions::shared(), &BrowserSessions::sessionsChanged, this, &RuntimeColumn::updateToolbar);
    // A simulator attached or let go changes what its controls can do.
    connect(&LocalSimulatorSessions::shared(), &LocalSimulatorSessions::sessionChanged, this,
            [this](const QString& chatID) {
                if (chatID == m_workspace.state().chatID())
                    updateToolbar();
            });
    // Runs last because it needs the stack's bar and the page's layout. With m_shown still none
    // and no look stored, this first pass builds both content and toolbar.
    follow();
}

// The content's page host tells the page it goes as the content comes down,
// after this column's own parts: the column stops hearing first.
RuntimeColumn::~RuntimeColumn()
{
    // The base class deletes the child widgets after this class's members are gone, and a signal
    // sent during that would otherwise still reach follow() or updateToolbar().
    disconnect(&m_workspace.state(), nullptr, this, nullptr);
    disconnect(&BrowserSessions::shared(), nullptr, this, nullptr);
    disconnect(&LocalSimulatorSessions::shared(), nullptr, this, nullptr);
}

void RuntimeColumn::follow()
{
    const WorkspaceState& state = m_workspace.state();
    m_stack->bar()->setVisible(!state.isSimulatorFullScreenPresented());
    showContent(state.showSimulator() ? Shown::simulator : Shown::browser);
    updateToolbar();
}

void RuntimeColumn::updateToolbar()
{
    const RuntimeToolbar::Look look = RuntimeToolbar::lookOf(m_workspace, true);
    // Controls are made anew just for a different look, so whatever they are built from has to be
    // part of the look.
    if (look == m_toolbarLook)
        return;
    m_toolbarLook = look;
    RuntimeToolbar::Controls controls = RuntimeToolbar::make(m_workspace, look);
    NavigationItem* item = NavigationItem::of(m_page);
    item->setLeading(controls.leading);
    item->setTrailing(controls.trailing);
    item->setTitleView(controls.principal);
}

void RuntimeColumn::showContent(Shown shown)
{
    if (shown == m_shown)
        return;
    // Recorded before the maker is checked: with an empty maker the page stays bare, and later
    // calls for the same runtime return early.
    m_shown = shown;
    // The old content goes before the new is made, so the two never stand side by side; the
    // QPointer then reads null until a maker fills it.
    delete m_content.data();
    const WorkspacePieces::RuntimeColumnContents& contents = m_workspace.pieces().runtimeContents;
    const WorkspacePieces::ColumnMaker& maker = shown == Shown::simulator ? contents.simulator : contents.browser;
    if (!maker)
        return;
    m_content = maker(m_workspace, m_page);
    m_page->layout()->addWidget(m_content);
}

} // namespace vosk
