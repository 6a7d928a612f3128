/*
 * Carries out the taps on the runtime's toolbar. Simulator actions fetch the session at the moment
 * of the tap and do nothing when there is none, while showing and hiding go through
 * RuntimePresentation. Turning and changing the appearance are coroutines, launched as tasks so
 * that the tap returns without waiting for the simulator.
 */
#include "Core/WorkspaceRuntime/RuntimeToolbarActions.h"

#include "Core/Browser/BrowserSessions.h"
#include "Core/Browser/WebPageSession.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Core/WorkspaceRuntime/RuntimePresentation.h"
#include "Core/Simulators/SimulatorSessionControls.h"

#include "Foundation/TaskLauncher.h"

#include <QPointer>

namespace vosk {

namespace {

const QString dismissed = QStringLiteral("dismissed");

// Its result is not shown: a simulator that cannot turn stays as it is.
QCoro::Task<> rotateOnce(SimulatorSessionControls* session)
{
    co_await session->rotate();
}

} // namespace

RuntimeToolbarActions::RuntimeToolbarActions(WorkspaceState& state, RuntimePresentation& presentation,
                                             Services services, QObject* parent)
    : QObject(parent)
    , m_state(state)
    , m_presentation(presentation)
    , m_services(std::move(services))
{
}

SimulatorSessionControls* RuntimeToolbarActions::simulatorSession() const
{
    return m_services.simulatorSession ? m_services.simulatorSession() : nullptr;
}

bool RuntimeToolbarActions::isBrowserHeldByAgent() const
{
    // A chat without a page counts as not held, so callers that need a page must check for one
    // themselves.
    const WebPageSession* page = m_services.browsers->session(m_state.chatID());
    return page && page->isHeldByAgent();
}

void RuntimeToolbarActions::closeSimulator()
{
    m_presentation.closeSimulatorColumn(dismissed);
}

void RuntimeToolbarActions::pressHome()
{
    // Home is ignored while the simulator is hidden or being annotated; the lock button and shake
    // have no such condition.
    if (!m_state.showSimulator() || m_state.isSimulatorAnnotationMode())
        return;
    if (SimulatorSessionControls* session = simulatorSession())
        session->press(QStringLiteral("home"));
}

void RuntimeToolbarActions::rotate()
{
    if (SimulatorSessionControls* session = simulatorSession())
        duzudevi::launchTask(this, QStringLiteral("rotate_simulator"), [session] { return rotateOnce(session); });
}

void RuntimeToolbarActions::toggleAppearance()
{
    SimulatorSessionControls* session = simulatorSession();
    // changeAppearance keeps this flag set during its wait, so further taps are ignored until the
    // change is done.
    if (!session || m_state.isChangingRemoteAppearance())
        return;
    // The target is fixed at the tap: the task sets a definite appearance and does not toggle
    // whatever it finds later.
    const bool dark = !session->isDark();
    duzudevi::launchTask(this, QStringLiteral("simulator_appearance"), [this, dark] { return changeAppearance(dark); });
}

// The session is looked up again after the wait: it may have ended.
QCoro::Task<> RuntimeToolbarActions::changeAppearance(bool dark)
{
    // This object may be destroyed during the wait. The guarded pointer then turns null, and the
    // state is not reached through a dead object.
    QPointer<RuntimeToolbarActions> self(this);
    m_state.setChangingRemoteAppearance(true);
    if (SimulatorSessionControls* session = simulatorSession())
        co_await session->setDark(dark);
    // Also reached when no session was found, so the flag does not stay set in that case.
    if (self)
        m_state.setChangingRemoteAppearance(false);
}

void RuntimeToolbarActions::shake()
{
    if (SimulatorSessionControls* session = simulatorSession())
        session->shake();
}

void RuntimeToolbarActions::pressLock()
{
    if (SimulatorSessionControls* session = simulatorSession())
        session->press(QStringLiteral("lock"));
}

void RuntimeToolbarActions::askToErase()
{
    // Only raises the confirmation; nothing is erased here.
    if (simulatorSession())
        m_state.setConfirmingSimulatorErase(true);
}

void RuntimeToolbarActions::enterFullScreen()
{
    if (simulatorSession())
        m_state.setSimulatorFullScreenPresented(true);
}

void RuntimeToolbarActions::backFromBrowser()
{
    // Hides the browser without ending its session, unlike closeBrowser.
    m_presentation.setBrowserPresented(false, dismissed);
}

void RuntimeToolbarActions::closeBrowser()
{
    // Refused while the agent holds the page, when the chat has no page, and while a closing is
    // already under way.
    if (isBrowserHeldByAgent() || !m_services.browsers->session(m_state.chatID()) || m_state.isBrowserClosing())
        return;
    // Set before the animation starts, so a second tap during it is refused above.
    m_state.setBrowserClosing(true);
    // Holds the chat's ID by value and the sessions by guarded pointer, not this object, so it can
    // still run after the toolbar is gone.
    auto done = [browsers = QPointer<BrowserSessions>(m_services.browsers), chatID = m_state.chatID()] {
        if (browsers)
            browsers->endSession(chatID);
    };
    if (m_services.afterClosingAnimation)
        m_services.afterClosingAnimation(std::move(done));
    else
        done();
}

} // namespace vosk
