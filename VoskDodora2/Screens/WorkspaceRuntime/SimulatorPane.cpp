#include "Screens/WorkspaceRuntime/SimulatorPane.h"

#include "Core/AccessRequests/AccessRequestStore.h"
#include "Core/LocalRuns/LocalRuns.h"
#include "Core/Simulators/LocalSimulatorSessions.h"
#include "Core/Simulators/SimulatorManager.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Core/WorkspaceRuntime/SimulatorPaneRules.h"
#include "Screens/Browser/SimulatorAnnotationOverlay.h"
#include "Screens/WorkspaceRuntime/LocalSimulatorStartingColumn.h"
#include "Screens/WorkspaceRuntime/RemoteSimulatorView.h"
#include "Screens/WorkspaceRuntime/SimulatorScreenView.h"

#include <QPointer>

namespace vosk {

SimulatorPane::Services SimulatorPane::Services::application(const QString& chatID)
{
    return {&LocalSimulatorSessions::shared(), &SimulatorSessionStore::manager(chatID), &AccessRequestStore::shared()};
}

SimulatorPane::SimulatorPane(WorkspaceState& state, Services services, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_services(services)
{
    const QString chatID = m_state.chatID();
    const auto followChat = [this, chatID](const QString& changed) {
        if (changed == chatID)
            follow();
    };
    connect(&m_state, &WorkspaceState::changed, this, &SimulatorPane::follow);
    connect(m_services.sessions, &LocalSimulatorSessions::sessionChanged, this, followChat);
    connect(m_services.sessions, &LocalSimulatorSessions::startingChanged, this, followChat);
    connect(m_services.accessRequests, &AccessRequestStore::requestsChanged, this, followChat);
    connect(m_services.manager, &SimulatorManager::lastSnapshotChanged, this, &SimulatorPane::follow);
    connect(m_services.manager, &SimulatorManager::phaseChanged, this, &SimulatorPane::follow);
    follow();
}

LocalSimulatorStartingColumn* SimulatorPane::startingColumn() const
{
    return m_starting;
}

SimulatorScreenView* SimulatorPane::screenView() const
{
    return m_screen;
}

SimulatorAnnotationOverlay* SimulatorPane::annotationOverlay() const
{
    return m_overlay;
}

RemoteSimulatorView* SimulatorPane::remoteView() const
{
    return m_remote;
}

void SimulatorPane::resizeEvent(QResizeEvent*)
{
    for (QWidget* child : {static_cast<QWidget*>(m_starting), static_cast<QWidget*>(m_screen), static_cast<QWidget*>(m_remote)})
        if (child)
            child->setGeometry(rect());
    placeOverlay();
}

void SimulatorPane::follow()
{
    if (RemoteSimulatorView::showsRun(m_services.manager->phase()))
        showRemoteRun();
    else if (m_services.sessions->session(m_state.chatID()))
        showScreen();
    else
        showStarting();
}

void SimulatorPane::showStarting()
{
    delete m_remote.data();
    delete m_screen.data();
    const QString chatID = m_state.chatID();
    const std::optional<SimulatorSessionStore::SimulatorRunTarget>& target = m_state.simulatorTarget();
    const std::optional<SimulatorPick> pick =
        target ? m_services.sessions->pick(LocalRuns::runKey(target->repository)) : std::nullopt;
    const SimulatorFamily family = SimulatorPaneRules::startingFamily(pick);
    const bool starting = SimulatorPaneRules::isStarting(m_services.sessions->isStarting(chatID),
                                                         m_services.accessRequests->request(chatID).has_value());
    if (m_starting && m_starting->family() != family)
        delete m_starting.data();
    if (!m_starting) {
        m_starting = new LocalSimulatorStartingColumn(family, starting, this);
        m_starting->setGeometry(rect());
        m_starting->show();
    }
    m_starting->setShowsSpinner(starting);
}

void SimulatorPane::showScreen()
{
    delete m_remote.data();
    delete m_starting.data();
    if (!m_screen) {
        m_screen = new SimulatorScreenView(this);
        m_screen->setGeometry(rect());
        m_screen->show();
        connect(m_screen, &SimulatorScreenView::screenFrameChanged, this, &SimulatorPane::placeOverlay);
    }
    m_screen->setScreen(m_services.manager->lastSnapshot());
    m_screen->setFlashOpacity(m_state.simulatorScreenshotFlashOpacity());

    const bool annotating = m_state.isSimulatorAnnotationMode();
    if (annotating && !m_overlay) {
        QPointer<WorkspaceState> state(&m_state);
        AnnotationStrokesBinding strokes;
        strokes.read = [state] { return state ? state->simulatorAnnotationStrokes() : QList<SimulatorAnnotationStroke>(); };
        strokes.write = [state](const QList<SimulatorAnnotationStroke>& drawn) {
            if (state)
                state->setSimulatorAnnotationStrokes(drawn);
        };
        m_overlay = new SimulatorAnnotationOverlay(std::move(strokes), m_screen);
        m_overlay->show();
    } else if (!annotating) {
        delete m_overlay.data();
    }
    placeOverlay();
    if (m_overlay)
        m_overlay->update();
}

void SimulatorPane::showRemoteRun()
{
    delete m_starting.data();
    delete m_screen.data();
    if (m_remote)
        return;
    m_remote = new RemoteSimulatorView(*m_services.manager, this);
    m_remote->setGeometry(rect());
    m_remote->show();
}

// The strokes are fractions of the screen, so the surface covers exactly it.
void SimulatorPane::placeOverlay()
{
    if (m_overlay && m_screen)
        m_overlay->setGeometry(m_screen->screenFrame());
}

} // namespace vosk
