/*
 * Shows one of three views over the whole pane: a remote run, the chat's local simulator, or a
 * starting column. Workspace, session, access request and phase signals all lead to follow(),
 * which picks the view from current state; each show method first deletes the other two. Views
 * that still fit are kept and updated in place. The pane has no layout, so their geometry is set
 * when they are made and on each resize.
 */
#include "Screens/WorkspaceRuntime/SimulatorPane.h"

#include "Core/AccessRequests/AccessRequestStore.h"
#include "Core/LocalRuns/LocalRuns.h"
#include "Core/Simulators/LocalSimulatorSessions.h"
#include "Core/Simulators/SimulatorManager.h"
#include "Core/Simulators/SimulatorSessionStore.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Core/WorkspaceRuntime/SimulatorPaneRules.h"
#include "Screens/Browser/SimulatorAnnotationOverlay.h"
#include "Screens/WorkspaceRuntime/LocalSimulatorStartingColumn.h"
#include "Screens/WorkspaceRuntime/LocalSimulatorColumn.h"
#include "Screens/WorkspaceRuntime/LocalSimulatorZoom.h"
#include "Screens/WorkspaceRuntime/RemoteSimulatorView.h"

#include <QPointer>

namespace vosk {

SimulatorPane::Services SimulatorPane::Services::application(const QString& chatID)
{
    return {&LocalSimulatorSessions::shared(), &AccessRequestStore::shared(), LocalSimulatorStage::Services::application(),
            &SimulatorSessionStore::manager(chatID)};
}

SimulatorPane::SimulatorPane(WorkspaceState& state, Services services, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_services(services)
{
    const QString chatID = m_state.chatID();
    // These signals carry the chat they concern, and changes in other chats are ignored. The ID is
    // read once, when the pane is made.
    const auto followChat = [this, chatID](const QString& changed) {
        if (changed == chatID)
            follow();
    };
    connect(&m_state, &WorkspaceState::changed, this, &SimulatorPane::follow);
    connect(m_services.sessions, &LocalSimulatorSessions::sessionChanged, this, followChat);
    connect(m_services.sessions, &LocalSimulatorSessions::startingChanged, this, followChat);
    connect(m_services.accessRequests, &AccessRequestStore::requestsChanged, this, followChat);
    // The manager is optional; without one follow() never chooses the remote view.
    if (m_services.manager)
        connect(m_services.manager, &SimulatorManager::phaseChanged, this, &SimulatorPane::follow);
    follow();
}

LocalSimulatorStartingColumn* SimulatorPane::startingColumn() const
{
    return m_starting;
}

LocalSimulatorColumn* SimulatorPane::column() const
{
    return m_column;
}

SimulatorAnnotationOverlay* SimulatorPane::annotationOverlay() const
{
    // Visibility is asked relative to the column, so an overlay that is switched on is returned
    // even while the pane itself is off screen.
    return m_column && m_column->annotationOverlay()->isVisibleTo(m_column) ? m_column->annotationOverlay() : nullptr;
}

RemoteSimulatorView* SimulatorPane::remoteView() const
{
    return m_remote;
}

void SimulatorPane::resizeEvent(QResizeEvent*)
{
    for (QWidget* child : {static_cast<QWidget*>(m_starting), static_cast<QWidget*>(m_column), static_cast<QWidget*>(m_remote)})
        if (child)
            child->setGeometry(rect());
}

// The order decides: a remote run that is to be shown wins over a local session, and the starting
// column is what remains when there is neither.
void SimulatorPane::follow()
{
    if (m_services.manager && RemoteSimulatorView::showsRun(m_services.manager->phase()))
        showRemoteRun();
    else if (m_services.sessions->session(m_state.chatID()))
        showScreen();
    else
        showStarting();
    followClosing();
}

// The whole pane zooms away while the workspace closes it; the end of the
// closing comes unanimated, so the zoom simply comes off.
void SimulatorPane::followClosing()
{
    // The graphics effect itself tells whether the zoom is on, so no flag is needed and further
    // changes during the closing do not start it again. Taking the effect off also deletes it.
    const bool zoomingAway = qobject_cast<LocalSimulatorZoom*>(graphicsEffect()) != nullptr;
    if (m_state.isSimulatorClosing() && !zoomingAway)
        LocalSimulatorZoom::leave(this);
    else if (!m_state.isSimulatorClosing() && zoomingAway)
        setGraphicsEffect(nullptr);
}

void SimulatorPane::showStarting()
{
    // Deleting null is harmless, and the guarded pointers turn null by themselves, so the null
    // checks in follow-up calls hold.
    delete m_remote.data();
    delete m_column.data();
    const QString chatID = m_state.chatID();
    const std::optional<SimulatorSessionStore::SimulatorRunTarget>& target = m_state.simulatorTarget();
    // Without a target there is no pick to look up, and startingFamily() chooses from an empty
    // one.
    const std::optional<SimulatorPick> pick =
        target ? m_services.sessions->pick(LocalRuns::runKey(target->repository)) : std::nullopt;
    const SimulatorFamily family = SimulatorPaneRules::startingFamily(pick);
    const bool starting = SimulatorPaneRules::isStarting(m_services.sessions->isStarting(chatID),
                                                         m_services.accessRequests->request(chatID).has_value());
    // The family is fixed when the column is made, so another family needs a new column, while the
    // spinner is simply switched on the one that stands.
    if (m_starting && m_starting->family() != family)
        delete m_starting.data();
    if (!m_starting) {
        m_starting = new LocalSimulatorStartingColumn(family, starting, this);
        m_starting->setGeometry(rect());
        m_starting->show();
    }
    m_starting->setShowsSpinner(starting);
}

// A column per session: a newly attached simulator gets a stage of its own.
void SimulatorPane::showScreen()
{
    delete m_remote.data();
    delete m_starting.data();
    LocalSimulatorSession* session = m_services.sessions->session(m_state.chatID());
    // Compared by address. follow() has just found a session for this chat, so the pointer is not
    // null here.
    if (m_column && m_column->session() != session)
        delete m_column.data();
    if (!m_column) {
        // The column reads and writes its strokes through the state, held by a guarded pointer:
        // once the state is gone, reads give an empty list and writes are dropped.
        QPointer<WorkspaceState> state(&m_state);
        AnnotationStrokesBinding strokes;
        strokes.read = [state] { return state ? state->simulatorAnnotationStrokes() : QList<SimulatorAnnotationStroke>(); };
        strokes.write = [state](const QList<SimulatorAnnotationStroke>& drawn) {
            if (state)
                state->setSimulatorAnnotationStrokes(drawn);
        };
        m_column = new LocalSimulatorColumn(session, std::move(strokes), m_services.stage, this);
        m_column->setBottomPadding(16);
        // Set by hand, since no resize event need follow, and a child added to a visible parent
        // stays hidden until show().
        m_column->setGeometry(rect());
        m_column->show();
        // A session's screen grows in where the starting column stood.
        LocalSimulatorZoom::arrive(m_column);
        // Only the state is changed here; its change signal brings follow() back, which then sets
        // the column's full screen.
        connect(m_column, &LocalSimulatorColumn::exitFullScreenRequested, this,
                [this] { m_state.setSimulatorFullScreenPresented(false); });
    }
    // From here on a new column and a kept one are treated alike: each pass hands over all the
    // current values.
    m_column->setFullScreen(m_state.isSimulatorFullScreenPresented());
    m_column->setStarting(m_services.sessions->isStarting(m_state.chatID()));
    m_column->setFlashOpacity(m_state.simulatorScreenshotFlashOpacity());
    m_column->setAnnotationMode(m_state.isSimulatorAnnotationMode());
    m_column->strokesChanged();
}

void SimulatorPane::showRemoteRun()
{
    delete m_starting.data();
    delete m_column.data();
    // Phase changes within a shown run come here too, and keep the view that stands.
    if (m_remote)
        return;
    m_remote = new RemoteSimulatorView(*m_services.manager, this);
    m_remote->setGeometry(rect());
    m_remote->show();
}

} // namespace vosk
