#include "Core/WorkspaceRuntime/SimulatorRunStart.h"

#include "Core/LocalRuns/LocalRuns.h"
#include "Core/Simulators/LocalSimulatorSessions.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Foundation/TaskLauncher.h"

namespace vosk {

namespace {

QCoro::Task<LocalIOSRuns::Outcome> startPersonsIOSRun(ScopedRepository repository, QString chatID)
{
    co_return co_await LocalIOSRuns::start(std::move(repository), std::move(chatID), false, false);
}

} // namespace

SimulatorRunStart::Services SimulatorRunStart::Services::application(WorkspaceCapture capture,
                                                                    std::function<void()> closeOtherColumns)
{
    return {&LocalSimulatorSessions::shared(), startPersonsIOSRun, std::move(capture), std::move(closeOtherColumns)};
}

SimulatorRunStart::SimulatorRunStart(WorkspaceState& state, Services services, QObject* parent)
    : QObject(parent)
    , m_state(state)
    , m_services(std::move(services))
{
}

void SimulatorRunStart::start(const SimulatorSessionStore::SimulatorRunTarget& target)
{
    showColumn(target);
    m_services.sessions->markStarting(m_state.chatID(), LocalRuns::runKey(target.repository), true);
    duzudevi::launchTask(this, QStringLiteral("startIOSRun"), [this, target] { return run(target); });
}

void SimulatorRunStart::showColumn(const SimulatorSessionStore::SimulatorRunTarget& target)
{
    if (m_state.isSideBySide() && m_services.closeOtherColumns)
        m_services.closeOtherColumns();
    m_state.setSimulatorTarget(target);
    if (m_state.showSimulator())
        return;
    if (m_services.capture)
        m_services.capture(AnalyticsEvent::simulatorOpened, {});
    m_state.setRuntimeOpenedAt(duzudevi::Date::now());
    m_state.setShowSimulator(true);
}

// Every answer of LocalIOSRuns here is on the Run bar already; the run is no
// longer starting once it answered, so the placeholder stops its spinner.
// The registry outlives the workspace, so the mark goes even when the
// workspace went meanwhile.
QCoro::Task<> SimulatorRunStart::run(SimulatorSessionStore::SimulatorRunTarget target)
{
    const QString chatID = m_state.chatID();
    LocalSimulatorSessions* sessions = m_services.sessions;
    const StartRun startRun = m_services.startRun;
    co_await startRun(target.repository, chatID);
    sessions->markStarting(chatID, LocalRuns::runKey(target.repository), false);
}

} // namespace vosk
