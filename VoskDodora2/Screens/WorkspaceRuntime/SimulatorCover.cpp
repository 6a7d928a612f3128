#include "Screens/WorkspaceRuntime/SimulatorCover.h"

#include "Core/Workspace/WorkspaceState.h"
#include "Screens/Workspace/ProjectWorkspaceView.h"
#include "Screens/Workspace/WorkspaceChatColumn.h"
#include "Screens/Workspace/WorkspacePieces.h"

#include <QEvent>
#include <QVBoxLayout>

namespace vosk {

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
    hide();
    parentWidget()->installEventFilter(this);
    connect(&m_workspace.state(), &WorkspaceState::changed, this, &SimulatorCover::follow);
    follow();
}

bool SimulatorCover::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void SimulatorCover::follow()
{
    const WorkspaceState& state = m_workspace.state();
    const bool covers = state.showSimulator() && !state.isSideBySide();
    if (covers == !isHidden())
        return;
    if (!covers) {
        hide();
        delete m_content.data();
        return;
    }
    if (const WorkspacePieces::ColumnMaker& maker = m_workspace.pieces().runtimeContents.simulator) {
        m_content = maker(m_workspace, this);
        layout()->addWidget(m_content);
    }
    setGeometry(parentWidget()->rect());
    show();
    raise();
}

} // namespace vosk
