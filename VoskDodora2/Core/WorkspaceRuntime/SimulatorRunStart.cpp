/*
 * Starts iOS runs for one chat and keeps the simulator column in step with them. start opens the
 * column, marks the run as starting and launches run, which waits for the outcome and passes a run
 * that is up to showRun. Signals from the shared RunColumns and SetupActions lead to the same
 * methods, so a run begun elsewhere can open or close the column too. The column target in
 * LocalIOSRuns is shared state, while WorkspaceState holds what this workspace shows.
 */
#include "Core/WorkspaceRuntime/SimulatorRunStart.h"

#include "Core/LocalRuns/IOSRunColumns.h"
#include "Core/LocalRuns/IOSSetupActions.h"
#include "Core/LocalRuns/LocalRuns.h"
#include "Core/LocalSimulators/ServiceSimulatorSession.h"
#include "Core/Simulators/LocalSimulatorSessions.h"
#include "Core/Workspace/WorkspaceState.h"
#include "Core/Xcode/HostToolPaths.h"
#include "Foundation/CancellationToken.h"
#include "Foundation/TaskLauncher.h"
#include "Foundation/UserFacingError.h"

namespace vosk {

namespace {

// Both parameters are taken by value, so they live in the coroutine for as long as the run takes
// to answer.
QCoro::Task<LocalIOSRuns::Outcome> startPersonsIOSRun(ScopedRepository repository, QString chatID)
{
    co_return co_await LocalIOSRuns::start(std::move(repository), std::move(chatID), false, false);
}

// The column's appearance control starts from what the simulator shows.
QCoro::Task<std::shared_ptr<LocalSimulatorSession>> attachRunSession(LocalIOSRuns::Outcome::Up up, QString chatID)
{
    // The local pointer keeps the session alive while its appearance is read. An exception from
    // either step reaches showRun, which reports the run as not shown.
    const std::shared_ptr<ServiceSimulatorSession> session = co_await LocalIOSRuns::attachSession(std::move(up), std::move(chatID));
    co_await session->readAppearance();
    co_return session;
}

// The run is up but its screen could not join the column.
RunFailure notShownFailure(const LocalIOSRuns::Outcome::Up& up, const std::exception& error)
{
    RunFailure failure;
    failure.repositoryName = up.repositoryName;
    failure.what = up.deviceName;
    // An error described as "timed out" gives "could not be shown: timed out".
    failure.reason = QStringLiteral("could not be shown: ") + duzudevi::UserFacingError::descriptionOf(error);
    failure.customFixPrompt = QString();
    return failure;
}

} // namespace

// Leaves closeColumn, askAgent and projectScope empty; the methods below test each of them before
// calling. sessions, startRun and showRun are used without a test, so every set of services must
// fill them.
SimulatorRunStart::Services SimulatorRunStart::Services::application(WorkspaceCapture capture,
                                                                    std::function<void()> closeOtherColumns)
{
    Services services;
    services.sessions = &LocalSimulatorSessions::shared();
    services.startRun = startPersonsIOSRun;
    services.showRun = attachRunSession;
    services.capture = std::move(capture);
    services.closeOtherColumns = std::move(closeOtherColumns);
    // Looked up anew at each start, so a change in the host's tools counts without building the
    // services again.
    services.canRunHere = [] { return HostToolPaths::current().canRunXcode; };
    return services;
}

SimulatorRunStart::SimulatorRunStart(WorkspaceState& state, Services services, QObject* parent)
    : QObject(parent)
    , m_state(state)
    , m_services(std::move(services))
{
    LocalIOSRuns::RunColumns& columns = LocalIOSRuns::RunColumns::shared();
    connect(&columns, &LocalIOSRuns::RunColumns::columnTargetChanged, this, &SimulatorRunStart::followColumnTarget);
    connect(&columns, &LocalIOSRuns::RunColumns::openRequestChanged, this, &SimulatorRunStart::followOpenRequest);
    connect(&LocalIOSRuns::SetupActions::shared(), &LocalIOSRuns::SetupActions::setupRetriesChanged, this,
            &SimulatorRunStart::startSetupRetry);
}

QString SimulatorRunStart::runRequestPrompt(const ScopedRepository& repository)
{
    return QStringLiteral("Run ") + repository.displayPath()
        + QStringLiteral(". Nothing says how to build it yet: no single Xcode project and scheme were found. Work out the "
                         "workspace or project and the scheme, and run it with run_app. Fix only what stops it from running, "
                         "and stop as soon as it is up.");
}

void SimulatorRunStart::start(const Target& target)
{
    // An empty canRunHere counts as yes. When the answer is no, no target is set and no column
    // opens, but the run is still launched below so that its answer can be reported.
    if (!m_services.canRunHere || m_services.canRunHere()) {
        LocalIOSRuns::setColumnTarget(m_state.chatID(), target);
        showColumn(target);
    }
    // Marked before the task is launched, so the column has its starting placeholder from the
    // beginning. run takes the mark away under the same chat and key.
    m_services.sessions->markStarting(m_state.chatID(), LocalRuns::runKey(target.repository), true);
    duzudevi::launchTask(this, QStringLiteral("startIOSRun"), [this, target] { return run(target); });
}

void SimulatorRunStart::showColumn(const Target& target)
{
    if (m_state.isSideBySide() && m_services.closeOtherColumns)
        m_services.closeOtherColumns();
    // Set before the column is shown, so it never opens on an older target. With the column
    // already open only the target changes: no second analytics event and no new opening time.
    m_state.setSimulatorTarget(target);
    if (m_state.showSimulator())
        return;
    if (m_services.capture)
        m_services.capture(AnalyticsEvent::simulatorOpened, {});
    m_state.setRuntimeOpenedAt(duzudevi::Date::now());
    m_state.setShowSimulator(true);
}

void SimulatorRunStart::appeared()
{
    // Goes first, so the checks below see the target that a retry may just have set.
    startSetupRetry();
    const std::optional<Target> target = m_state.simulatorTarget();
    // A run that ended without coming up dropped the column's target: its
    // answer stays on the Run bar, and it is not started again.
    if (!m_state.showSimulator() || !target || !LocalIOSRuns::columnTarget(m_state.chatID()))
        return;
    // Only a false answer starts the run again; otherwise coming back on screen would launch a
    // second one.
    if (!LocalIOSRuns::markChatBack(m_state.chatID()))
        start(*target);
}

// Every other answer of LocalIOSRuns is on the Run bar already; the run is
// no longer starting once it answered, so the placeholder stops its
// spinner. The registry outlives the workspace, so the mark goes even when
// the workspace went meanwhile.
QCoro::Task<> SimulatorRunStart::run(Target target)
{
    QPointer<SimulatorRunStart> self(this);
    const QString chatID = m_state.chatID();
    const QString key = LocalRuns::runKey(target.repository);
    // This pointer and the copy of startRun let the coroutine finish without this object, whose
    // members must not be touched after the wait unless self still stands.
    LocalSimulatorSessions* sessions = m_services.sessions;
    const StartRun startRun = m_services.startRun;
    const LocalIOSRuns::Outcome outcome = co_await startRun(target.repository, chatID);
    if (const auto* up = std::get_if<LocalIOSRuns::Outcome::Up>(&outcome.value)) {
        // When the workspace has gone, the run is not attached from here.
        if (self)
            co_await self->showRun(*up, target);
        co_return;
    }
    sessions->markStarting(chatID, key, false);
    if (std::holds_alternative<LocalIOSRuns::Outcome::NeedsProject>(outcome.value)) {
        // The agent works out what to build; its run opens here once it is up.
        LocalIOSRuns::waitToOpen(chatID, key);
        if (self && self->m_services.askAgent)
            self->m_services.askAgent(runRequestPrompt(target.repository));
    }
}

QCoro::Task<> SimulatorRunStart::showRun(LocalIOSRuns::Outcome::Up up, Target target)
{
    const QString chatID = m_state.chatID();
    // Copied along with the chat's ID, since nothing after the wait may touch a member: the
    // workspace can close while the session attaches.
    const ShowRun showRunSession = m_services.showRun;
    try {
        co_await showRunSession(up, chatID);
    } catch (const duzudevi::CancelledError&) {
        // The person stopped the start meanwhile.
        co_return;
    } catch (const std::exception& error) {
        // The failure goes up under the run's own key before the target is dropped, so the reason
        // is on the Run bar when the column closes.
        LocalRuns::shared().showFailure(notShownFailure(up, error), LocalRuns::runKey(target.repository), chatID);
        LocalIOSRuns::dropColumnTarget(chatID);
        co_return;
    }
    // start has usually set this target already. A run from followOpenRequest has not been through
    // start, and neither has one whose column was held back by canRunHere, so this is what opens
    // the column for them.
    LocalIOSRuns::setColumnTarget(chatID, target);
}

void SimulatorRunStart::followColumnTarget(const QString& chatID)
{
    // The signal is shared by all chats, so every workspace hears it and those of other chats drop
    // out here.
    if (chatID != m_state.chatID())
        return;
    const std::optional<Target> target = LocalIOSRuns::columnTarget(chatID);
    if (!target) {
        // The run's answer stays on the Run bar, which is the chat's.
        if (m_state.showSimulator() && m_services.closeColumn)
            m_services.closeColumn(QStringLiteral("run_ended"));
        return;
    }
    // A target the column shows already is left alone, so the other columns aren't closed again. A
    // hidden column, or one with a different target, goes through showColumn.
    if (!(m_state.showSimulator() && m_state.simulatorTarget() == target))
        showColumn(*target);
}

SimulatorRunStart::Target SimulatorRunStart::targetFor(const ScopedRepository& repository) const
{
    // Without a projectScope function the target gets a default scope.
    return {m_services.projectScope ? m_services.projectScope() : duzudevi::AgentScope{}, repository};
}

void SimulatorRunStart::startSetupRetry()
{
    // takeRetry hands over this chat's waiting repository, if any; without one nothing starts.
    if (std::optional<ScopedRepository> retried = LocalIOSRuns::SetupActions::shared().takeRetry(m_state.chatID()))
        start(targetFor(*retried));
}

// One workspace takes the request: the one of its chat clears it first.
void SimulatorRunStart::followOpenRequest()
{
    LocalIOSRuns::RunColumns& columns = LocalIOSRuns::RunColumns::shared();
    const std::optional<LocalIOSRuns::OpenRequest> request = columns.openRequest();
    if (!request || request->chatID != m_state.chatID())
        return;
    // The request was copied above, so it can be cleared before its run is shown. If clearing
    // sends the signal again, the empty request returns at the check.
    columns.setOpenRequest(std::nullopt);
    const Target target = targetFor(request->repository);
    duzudevi::launchTask(this, QStringLiteral("openIOSRun"), [this, up = request->up, target] { return showRun(up, target); });
}

} // namespace vosk
