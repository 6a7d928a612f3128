/*
 * Lays a widget over the chat column while the simulator shows without a side-by-side layout, from
 * the column's top down to the composer. State changes run follow(), which makes or deletes the
 * content, while an event filter on the column and the composer runs place() to keep the geometry
 * right. The cover's own hidden flag is the record of whether it is covering.
 */
#include "Screens/WorkspaceRuntime/SimulatorCover.h"

#include "Core/Workspace/WorkspaceState.h"
#include "Screens/ChatView/ChatInputBar.h"
#include "Screens/ChatView/ChatScreen.h"
#include "Screens/Workspace/ProjectWorkspaceView.h"
#include "Screens/Workspace/WorkspaceChatColumn.h"
#include "Screens/Workspace/WorkspacePieces.h"

#include <QEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace vosk {

// The pointer is not kept: the chat column is the cover's parent and deletes it.
void SimulatorCover::attach(ProjectWorkspaceView& workspace)
{
    new SimulatorCover(workspace);
}

SimulatorCover::SimulatorCover(ProjectWorkspaceView& workspace)
    : QWidget(workspace.chatColumn())
    , m_workspace(workspace)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // An explicit hide keeps Qt from showing the cover along with its column, and gives follow() a
    // known state to compare with.
    hide();
    parentWidget()->installEventFilter(this);
    connect(&m_workspace.state(), &WorkspaceState::changed, this, &SimulatorCover::follow);
    follow();
}

bool SimulatorCover::eventFilter(QObject* watched, QEvent* event)
{
    // The filter only observes: events pass on to the base class, so the column and the composer
    // still handle them.
    const bool moves = event->type() == QEvent::Resize || event->type() == QEvent::Move
        || event->type() == QEvent::Show || event->type() == QEvent::Hide;
    if (moves && (watched == parentWidget() || watched == m_watchedComposer))
        place();
    return QWidget::eventFilter(watched, event);
}

QWidget* SimulatorCover::composer() const
{
    ChatScreen* screen = m_workspace.chatScreen();
    ChatInputBar* bar = screen ? screen->inputBar() : nullptr;
    // A bar outside this column is refused, because place() maps its position to the column and
    // mapTo() needs an ancestor.
    return bar && parentWidget()->isAncestorOf(bar) ? bar : nullptr;
}

// The composer is found as the cover shows and watched while it shows, so
// its moves and resizes move the cover's edge with it.
void SimulatorCover::watchComposer(QWidget* bar)
{
    if (m_watchedComposer)
        m_watchedComposer->removeEventFilter(this);
    m_watchedComposer = bar;
    if (bar)
        bar->installEventFilter(this);
}

// From the column's top down to the composer's top.
void SimulatorCover::place()
{
    QWidget* column = parentWidget();
    QWidget* bar = m_watchedComposer;
    int bottom = column->height();
    // In a column 800 high with the composer's top at 640 the cover is 640 high; with no visible
    // composer it takes all 800. The clamp turns a top of -20 into 0, so the height is never
    // negative.
    if (bar && bar->isVisible())
        bottom = std::clamp(bar->mapTo(column, QPoint(0, 0)).y(), 0, column->height());
    setGeometry(0, 0, column->width(), bottom);
}

void SimulatorCover::follow()
{
    const WorkspaceState& state = m_workspace.state();
    const bool covers = state.showSimulator() && !state.isSideBySide();
    // Asks isHidden() and not isVisible(): a cover inside a hidden column is not visible but still
    // covers, and must not get its content made a second time.
    if (covers == !isHidden())
        return;
    if (!covers) {
        watchComposer(nullptr);
        hide();
        delete m_content.data();
        return;
    }
    watchComposer(composer());
    // Without a maker the cover still shows, as a plain window background.
    if (const WorkspacePieces::ColumnMaker& maker = m_workspace.pieces().runtimeContents.simulator) {
        m_content = maker(m_workspace, this);
        layout()->addWidget(m_content);
    }
    // Placed before it shows, so it does not appear at an old size, then raised above the column's
    // other children.
    place();
    show();
    raise();
}

} // namespace vosk
