/*
 * Runs a project's app on a remote iOS instance: it asks for an instance with an existing build,
 * builds the app when there is none and asks again, then connects the stream client. start, pause,
 * resume and stop set the phase and fill at once and leave long work to coroutines. After each
 * wait a coroutine must ask its ticket, or its weak pointer and token, for the manager again, as
 * the manager may be gone or the start replaced. m_instance is the paid instance held; dropping it
 * means handing it to releaseInstanceLater first.
 */
#include "Core/Simulators/SimulatorManager.h"

#include "Configuration/Vidiv.h"
#include "Core/Accounts/FreeSips.h"
#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Core/Backend/VoskAuthSignIn.h"
#include "Core/BuildMachines/ProjectBuildMachines.h"
#include "Core/BuildMachines/RemoteBuildJob.h"
#include "Core/BuildMachines/RemoteInstances.h"
#include "Core/BuildMachines/RuntimeAPIError.h"
#include "Core/ChatLookup/ChatLookup.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Core/Simulators/FailedBuildReport.h"
#include "Core/Simulators/SimulatorRunPlan.h"
#include "Core/Simulators/UnavailableStreamClient.h"
#include "Foundation/Paths.h"
#include "Foundation/TaskLauncher.h"
#include "Foundation/UserFacingError.h"
#include "Projects/ProjectModel.h"
#include "Projects/ProjectsManager.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace vosk {

namespace {

const QString simulatorFailedToStartText = QStringLiteral("Failed to start simulator");
const QString simulatorBuildFailedText = QStringLiteral("Build failed. Please try again.");

void logSimulatorEvent(duzudevi::VidivLogLevel level, const QString& message, duzudevi::LogFields fields)
{
    duzudevi::Vidiv::logger()->log(level, message, fields);
}

// Launched on the application object and not on a manager, so the release goes on after the
// manager is destroyed. An empty ID is skipped.
void releaseInstanceLater(const QString& instanceID)
{
    if (instanceID.isEmpty())
        return;
    duzudevi::launchTask(QCoreApplication::instance(), QStringLiteral("delete_ios_instance"),
                         [instanceID] { return RemoteInstances::releaseIOSInstance(instanceID); });
}

// Takes the ID by value, so it lives in the coroutine's frame across the wait.
QCoro::Task<> touchIOSInstance(QString instanceID)
{
    co_await RemoteInstances::touchFailed(instanceID);
}

void keepInstanceAliveLater(const QString& instanceID)
{
    if (instanceID.isEmpty())
        return;
    duzudevi::launchTask(QCoreApplication::instance(), QStringLiteral("touch_ios_instance"),
                         [instanceID] { return touchIOSInstance(instanceID); });
}

FreeSips& runAllowance(const SimulatorRunServices& services)
{
    return services.allowance ? *services.allowance : FreeSips::shared();
}

QString simulatorUsedUpMessage(const FreeSips& allowance)
{
    return QStringLiteral("You've used all of today's allowance, ") + SimulatorManager::allowanceReason + u'.'
        + allowance.refillSentence();
}

QString runFolderName(const QString& path)
{
    return QFileInfo(duzudevi::Paths::standardized(path)).fileName();
}

// The one failure that leads to a build; any other ends the start with an error.
bool isMissingBuild(const std::exception& error)
{
    const auto* runtime = dynamic_cast<const RuntimeAPIError*>(&error);
    return runtime && runtime->kind() == RuntimeAPIError::Kind::assetNotFound;
}

// Gives null without a root, without a projects manager or without a match. Both paths are
// standardized, so two spellings of one folder can match.
std::shared_ptr<duzudevi::ProjectModel> projectAtRoot(const std::optional<QString>& root)
{
    duzudevi::ProjectsManager* projects = ChatLookup::projectsManager();
    if (!root || !projects)
        return nullptr;
    const QString wanted = duzudevi::Paths::standardized(*root);
    for (const std::shared_ptr<duzudevi::ProjectModel>& project : projects->projects())
        if (project && !project->path().isEmpty() && duzudevi::Paths::standardized(project->path()) == wanted)
            return project;
    return nullptr;
}

} // namespace

// Null once the manager is destroyed, a later start or stop has raised the generation, or the
// ticket is cancelled. The pointer holds only until the next co_await; ask again after each one.
SimulatorManager* SimulatorManager::StartTicket::current() const
{
    if (!manager || manager->m_startGeneration != generation || cancellation.isCancelled())
        return nullptr;
    return manager.data();
}

SimulatorManager::SimulatorManager(QObject* parent)
    : SimulatorManager(std::make_unique<UnavailableStreamClient>(), SimulatorRunServices{}, parent)
{
}

SimulatorManager::SimulatorManager(std::unique_ptr<SimulatorStreamClient> client, SimulatorRunServices services,
                                   QObject* parent)
    : QObject(parent)
    , m_client(std::move(client))
    , m_services(std::move(services))
{
    // The client's changes are passed on as changed, so a screen needs to watch only the manager.
    connect(m_client.get(), &SimulatorStreamClient::streamActiveChanged, this, &SimulatorManager::changed);
    connect(m_client.get(), &SimulatorStreamClient::videoSizeChanged, this, &SimulatorManager::changed);
    connect(m_client.get(), &SimulatorStreamClient::statusChanged, this, &SimulatorManager::changed);
}

// A manager let go without a stop would leave a paid instance running and
// the page connected.
SimulatorManager::~SimulatorManager()
{
    // First of all, so that a signal from stopStream below cannot make a manager that is being
    // destroyed emit changed.
    m_client->disconnect(this);
    endStartTask();
    cancelResumeWatchdog();
    stopProgressTimer();
    if (m_instance)
        releaseInstanceLater(m_instance->instanceId);
    m_client->stopStream();
}

void SimulatorManager::setPhase(SimulatorPhase phase)
{
    // A repeated error is let through, as its text may differ from the one shown.
    if (phase == m_phase && phase != SimulatorPhase::error)
        return;
    if (phase != SimulatorPhase::error)
        m_errorText.clear();
    m_phase = phase;
    emit phaseChanged();
    emit changed();
}

void SimulatorManager::showError(const QString& text)
{
    // Set before the phase, so listeners of phaseChanged already find the text; setPhase clears it
    // for every phase but error.
    m_errorText = text;
    setPhase(SimulatorPhase::error);
    setFill(0);
}

void SimulatorManager::start(Target target)
{
    // Kept beyond this run: the watchdog and resume start again from it, and the analytics and the
    // saved build read it.
    m_cachedTarget = target;
    m_lastStartRequiredBuild = false;
    m_pausedAt.reset();
    // Makes the tickets of earlier starts stale. The held instance is left alone here, as runStart
    // may find that it can be reused.
    endStartTask();
    cancelResumeWatchdog();
    stopProgressTimer();
    setPhase(SimulatorPhase::creating);
    setStep(SimulatorRunStep::checking);
    setBuilding(false);
    setBuildLog({});
    setFill(0.1);
    // Taken after endStartTask, so it carries the raised generation; taken before, it would be
    // stale at once.
    const StartTicket ticket = newTicket();
    duzudevi::launchTask(this, QStringLiteral("simulator_start"),
                         [ticket, target] { return runStart(ticket, target); });
}

// Goes from free checks to paid work: the client, the allowance, the plan, then the held instance,
// and only then a new one. Each check that fails shows its own error and ends the start.
QCoro::Task<> SimulatorManager::runStart(StartTicket ticket, Target target)
{
    SimulatorManager* self = ticket.current();
    if (!self)
        co_return;
    // Checked before anything paid is asked for.
    if (const std::optional<QString> reason = self->m_client->unavailableReason()) {
        self->showError(*reason);
        co_return;
    }
    // A weak pointer, as the allowance may be gone after the refresh.
    const QPointer<FreeSips> allowance = &runAllowance(self->m_services);
    // Only a "used up" answer is refreshed and asked again, since the known figures may be old;
    // otherwise the start goes on without the wait.
    if (allowance->isAllUsedUp()) {
        co_await allowance->refresh();
        self = ticket.current();
        if (!self || !allowance)
            co_return;
        if (allowance->isAllUsedUp()) {
            self->showError(simulatorUsedUpMessage(*allowance));
            co_return;
        }
    }
    const std::optional<SimulatorRunPlan> plan = co_await SimulatorRunPlan::make(target);
    self = ticket.current();
    if (!self)
        co_return;
    if (!plan) {
        self->showError(runFolderName(target.repository.url) + QStringLiteral(" has no Xcode project to run."));
        co_return;
    }
    // The held instance already has the wanted build, so only the stream is connected again. The
    // watchdog replaces the instance if no video comes.
    if (self->canReuseInstance(*plan)) {
        self->setPhase(SimulatorPhase::resuming);
        self->setFill(0.99);
        self->connectStream();
        self->startResumeWatchdog();
        co_return;
    }
    // An instance with another build is let go before a new one is asked for, so the manager never
    // holds two.
    if (self->m_instance)
        self->releaseInstance();
    co_await runPlan(ticket, *plan);
}

// Asks for an instance at most twice: once with the build that may exist, and once more after
// building. Outcomes other than noBuild were dealt with by createInstanceAndConnect, so they just
// end the plan.
QCoro::Task<> SimulatorManager::runPlan(StartTicket ticket, SimulatorRunPlan plan)
{
    SimulatorManager* self = ticket.current();
    if (!self)
        co_return;
    self->setStep(SimulatorRunStep::starting);
    self->startProgressTimer(false);
    const QString assetName = plan.assetName();
    InstanceOutcome outcome = co_await createInstanceAndConnect(ticket, assetName);
    if (outcome != InstanceOutcome::noBuild)
        co_return;
    const bool built = co_await buildBeforeLaunch(ticket, plan);
    self = ticket.current();
    if (!built || !self)
        co_return;
    self->setStep(SimulatorRunStep::starting);
    self->startProgressTimer(false);
    outcome = co_await createInstanceAndConnect(ticket, assetName);
    self = ticket.current();
    if (outcome != InstanceOutcome::noBuild || !self)
        co_return;
    // A build still missing after a successful build is an error. It is shown here because
    // takeInstanceFailure leaves noBuild silent, with the timer running.
    self->stopProgressTimer();
    self->showError(simulatorFailedToStartText);
}

// True only when the build succeeded and the start is still current. A failed build has already
// been shown and reported by finishBuild.
QCoro::Task<bool> SimulatorManager::buildBeforeLaunch(StartTicket ticket, SimulatorRunPlan plan)
{
    SimulatorManager* self = ticket.current();
    if (!self)
        co_return false;
    // Goes into the next instance request's analytics event as required_build; start sets it back.
    self->m_lastStartRequiredBuild = true;
    self->setBuilding(true);
    self->setStep(SimulatorRunStep::uploading);
    self->startProgressTimer(true);
    const std::shared_ptr<ProjectBuildMachine> machine = ProjectBuildMachines::machine(plan.layout);
    const QPointer<SimulatorManager> manager = self;
    // Stages hop back to the main loop on their own, as the machine's
    // reports would from another thread; a late one finds the build over.
    const auto applyLater = [manager](ProjectBuildMachine::Phase stage) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [manager, stage] { if (manager) manager->applyBuildStage(stage); },
            Qt::QueuedConnection);
    };
    // Other jobs are ahead, so the step shows waiting without a report from the machine.
    if (machine->pendingJobs() > 0)
        applyLater(ProjectBuildMachine::Phase::queued);
    RemoteBuildJob::Request request;
    request.arguments = plan.arguments;
    request.snapshot = plan.snapshot;
    request.assetName = plan.assetName();
    request.syncsFirst = true;
    request.rebuilds = true;
    request.phase = applyLater;
    // The job holds its own copy of the request, as it runs when its turn in the queue comes.
    ProjectBuildMachine::Job job = [request](std::shared_ptr<ProjectBuildMachine> on, duzudevi::CancellationToken token) {
        return RemoteBuildJob::run(std::move(on), request, std::move(token));
    };
    const BuildJobOutcome outcome = co_await machine->enqueue(std::move(job), ticket.cancellation);
    self = ticket.current();
    if (!self)
        co_return false;
    self->finishBuild(plan, outcome);
    co_return outcome.success;
}

// Success leaves the phase at creating, since the instance is still to be asked for; failure ends
// in the error phase.
void SimulatorManager::finishBuild(const SimulatorRunPlan& plan, const BuildJobOutcome& outcome)
{
    setBuilding(false);
    stopProgressTimer();
    if (outcome.success) {
        keepLastBuild(plan);
        // Lifts the fill to 0.75 at least and never lowers it: 0.6 becomes 0.75, while 0.85 stays.
        setFill(std::max(m_fillPercentage, 0.75));
        return;
    }
    setBuildLog(outcome.lines.join(u'\n'));
    reportFailedBuild(plan, outcome);
    showError(simulatorBuildFailedText);
    captureEvent(AnalyticsEvent::runtimeBuildFailed, {});
}

// Sent on its own: reading the stored key values may take a while, and the
// report goes out even when the manager is gone by then.
void SimulatorManager::reportFailedBuild(const SimulatorRunPlan& plan, const BuildJobOutcome& outcome)
{
    // Copied now, because a later start may replace the cached target before the report is sent.
    std::optional<ScopedRepository> repository;
    if (m_cachedTarget)
        repository = m_cachedTarget->repository;
    FailedBuildReport report = FailedBuildReport::make(plan.assetName(), plan.arguments, outcome, std::move(repository));
    const SimulatorRunServices services = m_services;
    duzudevi::launchTask(QCoreApplication::instance(), QStringLiteral("failed_build_report"),
                         [report = std::move(report), services] { return FailedBuildReport::send(report, services); });
}

// The arguments go back to being relative to the project folder; a
// failure to save changes nothing of the run.
void SimulatorManager::keepLastBuild(const SimulatorRunPlan& plan)
{
    if (!m_cachedTarget)
        return;
    const ScopedRepository& repository = m_cachedTarget->repository;
    const QString base = BuildLayout::relativePath(repository.owner, plan.layout.library);
    // A copy is rewritten, so the plan keeps the paths it was built with.
    XcodeBuildArguments kept = plan.arguments;
    if (kept.workspace)
        kept.workspace = BuildLayout::pathFromBase(*kept.workspace, base);
    if (kept.project)
        kept.project = BuildLayout::pathFromBase(*kept.project, base);
    try {
        RunConfigurationStore::updateRepository(repository.ownerKey, kept, repository.owner);
    } catch (const std::exception&) {
    }
}

void SimulatorManager::applyBuildStage(ProjectBuildMachine::Phase stage)
{
    // A stage that arrives after the build ended would put the step back from starting to
    // building, so it is dropped.
    if (m_phase != SimulatorPhase::creating || !m_isBuildingBeforeLaunch)
        return;
    switch (stage) {
    case ProjectBuildMachine::Phase::queued:
        setStep(SimulatorRunStep::waiting);
        return;
    case ProjectBuildMachine::Phase::syncing:
        setStep(SimulatorRunStep::uploading);
        return;
    case ProjectBuildMachine::Phase::building:
    case ProjectBuildMachine::Phase::running:
        setStep(SimulatorRunStep::building);
        return;
    }
}

// Gives noBuild when the name has no build, streaming once the client was told to connect, and
// ended when the start is over or its error is already shown.
QCoro::Task<SimulatorManager::InstanceOutcome> SimulatorManager::createInstanceAndConnect(StartTicket ticket,
                                                                                          QString assetName)
{
    SimulatorManager* self = ticket.current();
    if (!self)
        co_return InstanceOutcome::ended;
    self->captureEvent(AnalyticsEvent::simulatorInstanceRequested,
                       {{QStringLiteral("required_build"), self->m_lastStartRequiredBuild}});
    IOSInstanceState state;
    std::exception_ptr failure;
    try {
        state = co_await RemoteInstances::createIOSInstance(assetName);
    } catch (...) {
        // Held until the ticket has been asked: the failure of a start that was replaced must not
        // show an error over the new one.
        failure = std::current_exception();
    }
    self = ticket.current();
    if (failure) {
        if (!self)
            co_return InstanceOutcome::ended;
        co_return self->takeInstanceFailure(failure, assetName);
    }
    // An instance for a start that is no longer current was never the
    // manager's: it goes at once.
    if (!self) {
        releaseInstanceLater(state.instanceId);
        co_return InstanceOutcome::ended;
    }
    // From here the instance belongs to the manager, and stop, a later start or the destructor
    // releases it.
    self->m_instance = state;
    self->m_instanceAssetName = assetName;
    self->stopProgressTimer();
    self->setFill(1.0);
    // Copied out, since the manager may be destroyed during the wait.
    const SimulatorRunServices::Sleep sleep = self->m_services.sleep;
    try {
        // A cancelled wait needs no handling of its own, as the ticket is asked right after it.
        co_await sleep(settleWait, ticket.cancellation);
    } catch (const duzudevi::CancelledError&) {
    }
    // A start that was replaced or stopped meanwhile leaves the manager
    // alone: the instance is the manager's now, to reuse or release.
    self = ticket.current();
    if (!self)
        co_return InstanceOutcome::ended;
    self->setPhase(SimulatorPhase::streaming);
    self->setFill(0.99);
    self->captureEvent(AnalyticsEvent::simulatorStreamStarted, {});
    self->connectStream();
    co_return InstanceOutcome::streaming;
}

// No build of the name keeps the progress going for the build that follows.
SimulatorManager::InstanceOutcome SimulatorManager::takeInstanceFailure(const std::exception_ptr& failure,
                                                                        const QString& assetName)
{
    // Thrown again to sort the failure by its type.
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        if (isMissingBuild(error))
            return InstanceOutcome::noBuild;
        showInstanceFailure(error, assetName);
    } catch (...) {
        // Something other than a std::exception was thrown, so it is wrapped to take the same
        // path.
        showInstanceFailure(std::runtime_error("Unknown error"), assetName);
    }
    return InstanceOutcome::ended;
}

// Tells three cases apart: signed out asks for a sign-in, status 402 names the used-up allowance,
// and the rest get the general text. The log line is written for all of them.
void SimulatorManager::showInstanceFailure(const std::exception& error, const QString& assetName)
{
    stopProgressTimer();
    logSimulatorEvent(duzudevi::VidivLogLevel::error, QStringLiteral("Failed to create iOS simulator instance"),
                      {{QStringLiteral("action"), QStringLiteral("createInstanceAndConnect")},
                       {QStringLiteral("assetName"), assetName},
                       {QStringLiteral("error"), duzudevi::UserFacingError::descriptionOf(error)}});
    const auto* runtime = dynamic_cast<const RuntimeAPIError*>(&error);
    if (runtime && runtime->kind() == RuntimeAPIError::Kind::signedOut) {
        VoskAuth::requestSignIn();
        showError(runtime->message());
        return;
    }
    // The backend may refuse with Payment Required though the known figures passed runStart's
    // check. The message uses those figures, and the refresh then updates them for the next start.
    if (runtime && runtime->status() == 402) {
        FreeSips* allowance = &runAllowance(m_services);
        showError(simulatorUsedUpMessage(*allowance));
        // The task belongs to the allowance itself, and that is the object the plain pointer leads
        // to.
        duzudevi::launchTask(allowance, QStringLiteral("allowance_refresh"), [allowance] { return allowance->refresh(); });
        return;
    }
    showError(simulatorFailedToStartText);
}

void SimulatorManager::connectStream()
{
    if (!m_instance) {
        logSimulatorEvent(duzudevi::VidivLogLevel::error, QStringLiteral("connectStream failed: no simulator instance state"),
                          {{QStringLiteral("action"), QStringLiteral("connectStream")}});
        showError(QStringLiteral("No simulator instance available"));
        return;
    }
    // The endpoint's WebSocket address is preferred; the API address stands in when it is empty.
    const QString url = m_instance->endpointWebSocketUrl.isEmpty() ? m_instance->apiUrl : m_instance->endpointWebSocketUrl;
    keepInstanceAliveLater(m_instance->instanceId);
    m_client->startStream(url, m_instance->token);
}

// Notes which instance is being resumed, so that watchResume acts on that one only. A new watchdog
// cancels the one before it.
void SimulatorManager::startResumeWatchdog()
{
    cancelResumeWatchdog();
    std::optional<QString> instanceID;
    if (m_instance)
        instanceID = m_instance->instanceId;
    m_watchdogCancellation.emplace();
    const duzudevi::CancellationToken cancellation = *m_watchdogCancellation;
    const QPointer<SimulatorManager> self = this;
    duzudevi::launchTask(this, QStringLiteral("simulator_resume_watchdog"),
                         [self, cancellation, instanceID] { return watchResume(self, cancellation, instanceID); });
}

// Waits once, then replaces the instance if the resume still shows no video. A pause, a stop or a
// running stream in the meantime makes it do nothing.
QCoro::Task<> SimulatorManager::watchResume(QPointer<SimulatorManager> self, duzudevi::CancellationToken cancellation,
                                            std::optional<QString> instanceID)
{
    if (!self)
        co_return;
    const SimulatorRunServices::Sleep sleep = self->m_services.sleep;
    try {
        co_await sleep(resumeWatchdogWait, cancellation);
    } catch (const duzudevi::CancelledError&) {
        co_return;
    }
    if (!self || cancellation.isCancelled() || self->m_phase != SimulatorPhase::resuming || self->m_client->isStreamActive())
        co_return;
    std::optional<QString> heldID;
    if (self->m_instance)
        heldID = self->m_instance->instanceId;
    // Another instance is held by now, and this wait says nothing about its video.
    if (heldID != instanceID)
        co_return;
    logSimulatorEvent(duzudevi::VidivLogLevel::warning,
                      QStringLiteral("Resume watchdog fired: no video in 8s, destroying and recreating"),
                      {{QStringLiteral("action"), QStringLiteral("startResumeWatchdog")},
                       {QStringLiteral("instanceID"), instanceID.value_or(QStringLiteral("unknown"))}});
    // stop gives up the instance, so the start below cannot reuse it, but keeps the cached target.
    // It also cancels this coroutine's token, which does no harm as no wait follows.
    self->stop();
    if (self->m_cachedTarget)
        self->start(*self->m_cachedTarget);
}

void SimulatorManager::cancelResumeWatchdog()
{
    if (m_watchdogCancellation)
        m_watchdogCancellation->cancel();
    m_watchdogCancellation.reset();
}

// One timer runs at a time; building chooses the curve that advanceProgress follows until the
// timer is stopped or replaced.
void SimulatorManager::startProgressTimer(bool building)
{
    stopProgressTimer();
    m_progressCancellation.emplace();
    const duzudevi::CancellationToken cancellation = *m_progressCancellation;
    const QPointer<SimulatorManager> self = this;
    duzudevi::launchTask(this, QStringLiteral("simulator_progress"),
                         [self, cancellation, building] { return tickProgress(self, cancellation, building); });
}

QCoro::Task<> SimulatorManager::tickProgress(QPointer<SimulatorManager> self, duzudevi::CancellationToken cancellation,
                                             bool building)
{
    while (self && !cancellation.isCancelled()) {
        // Taken anew in each round and held in the frame, as the manager may go during the wait.
        const SimulatorRunServices::Sleep sleep = self->m_services.sleep;
        try {
            co_await sleep(progressTick, cancellation);
        } catch (const duzudevi::CancelledError&) {
            co_return;
        }
        // The wait may end normally just as the timer is stopped, so the token is asked once more
        // before the fill moves.
        if (!self || cancellation.isCancelled())
            co_return;
        self->advanceProgress(building);
    }
}

void SimulatorManager::stopProgressTimer()
{
    if (m_progressCancellation)
        m_progressCancellation->cancel();
    m_progressCancellation.reset();
}

// The fill creeps towards 0.9 while an instance is asked for, and ever more
// slowly towards 0.88 while the app builds.
void SimulatorManager::advanceProgress(bool building)
{
    if (building) {
        // Each tick covers 8% of the way left, but at least 0.01: from 0.1 the step is 0.78 * 0.08
        // = 0.0624, giving 0.1624; from 0.8 it would be 0.0064, so 0.01 is used, giving 0.81. The
        // cap keeps it from passing 0.88.
        if (m_fillPercentage < 0.88)
            setFill(std::min(m_fillPercentage + std::max((0.88 - m_fillPercentage) * 0.08, 0.01), 0.88));
        return;
    }
    // From 0.1 the ticks give 0.22, 0.34 and so on to 0.82; the next would be 0.94 and is held at
    // 0.9.
    if (m_fillPercentage < 0.9)
        setFill(std::min(m_fillPercentage + 0.12, 0.9));
}

// A plan without an expected asset name accepts the held instance as it is; otherwise the names
// must be equal.
bool SimulatorManager::canReuseInstance(const SimulatorRunPlan& plan) const
{
    if (!m_instance || !m_instanceAssetName)
        return false;
    const std::optional<QString> expected = plan.expectedAssetName();
    return !expected || *expected == *m_instanceAssetName;
}

// Stops the stream but keeps the instance, which is touched so that it stays alive for resume. The
// time is noted so that resume can tell how long the pause was.
void SimulatorManager::pause()
{
    cancelResumeWatchdog();
    if (m_instance)
        keepInstanceAliveLater(m_instance->instanceId);
    freezeStream();
    setPhase(SimulatorPhase::paused);
    setFill(0);
    m_pausedAt = m_services.clock();
}

// A live or resuming stream is paused, so it can come back quickly. A start still under way has no
// stream to keep and is stopped, which also spares its instance. In the other phases nothing runs
// that needs holding.
void SimulatorManager::holdOutOfSight()
{
    switch (m_phase) {
    case SimulatorPhase::resuming:
    case SimulatorPhase::streaming:
        pause();
        return;
    case SimulatorPhase::creating:
        stop();
        return;
    case SimulatorPhase::error:
    case SimulatorPhase::idle:
    case SimulatorPhase::paused:
    case SimulatorPhase::stopped:
        return;
    }
}

void SimulatorManager::freezeStream()
{
    stopProgressTimer();
    cancelResumeWatchdog();
    // Taken before stopStream, while the client still has a picture to give.
    m_lastSnapshot = m_client->captureSnapshot();
    emit lastSnapshotChanged();
    emit changed();
    m_client->stopStream();
}

void SimulatorManager::resume()
{
    // Worked out before m_pausedAt is cleared. A resume from another phase never counts as too
    // long.
    const bool pausedTooLong = m_phase == SimulatorPhase::paused && m_pausedAt
        && m_services.clock() - *m_pausedAt > pausedInstanceLifetime;
    m_pausedAt.reset();
    // The provider may have reclaimed an instance idle this long: start
    // afresh instead of waiting for the watchdog to find no video.
    if (pausedTooLong && m_instance && m_cachedTarget) {
        const Target target = *m_cachedTarget;
        // The old instance must be released first, or start could find its build fitting and reuse
        // it.
        stop();
        start(target);
        return;
    }
    // Nothing is left to resume, so the manager goes back to idle and waits for a start.
    if (!m_instance) {
        setPhase(SimulatorPhase::idle);
        setFill(0);
        return;
    }
    setPhase(SimulatorPhase::resuming);
    setFill(0.99);
    connectStream();
    startResumeWatchdog();
}

// Ends whatever is under way and returns to idle. The cached target and the build log stay, so the
// callers here can start again from the target.
void SimulatorManager::stop()
{
    // A start still waiting for its instance finds its ticket stale and releases that instance
    // itself; releaseInstance below covers only one the manager already holds.
    endStartTask();
    cancelResumeWatchdog();
    stopProgressTimer();
    m_pausedAt.reset();
    setBuilding(false);
    releaseInstance();
    if (m_lastSnapshot) {
        m_lastSnapshot.reset();
        emit lastSnapshotChanged();
    }
    setPhase(SimulatorPhase::idle);
    setFill(0);
}

// Ends the stream before the instance goes. Without an instance it still stops the client and
// clears the names, so it may be called at any time.
void SimulatorManager::releaseInstance()
{
    m_client->stopStream();
    if (m_instance)
        releaseInstanceLater(m_instance->instanceId);
    m_instance.reset();
    m_instanceAssetName.reset();
}

// Cancels the running start's waits and raises the generation, so its ticket is stale even if a
// wait ends normally. Safe to repeat, and right without a running start.
void SimulatorManager::endStartTask()
{
    if (m_startCancellation)
        m_startCancellation->cancel();
    m_startCancellation.reset();
    ++m_startGeneration;
}

// Does not raise the generation itself; endStartTask must have run before, or the ticket would
// share its number with the last start's.
SimulatorManager::StartTicket SimulatorManager::newTicket()
{
    m_startCancellation.emplace();
    return {this, m_startGeneration, *m_startCancellation};
}

// The project is looked up by the cached target's root; when none matches, the event is still
// sent, without a project.
void SimulatorManager::captureEvent(AnalyticsEvent event, QVariantMap properties) const
{
    properties.insert(QStringLiteral("source"), QStringLiteral("project_simulator"));
    const std::optional<QString> root = m_cachedTarget ? m_cachedTarget->scope.root() : std::nullopt;
    if (const std::shared_ptr<duzudevi::ProjectModel> project = projectAtRoot(root))
        ProductAnalyticsManager::captureProject(event, *project, properties);
    else
        ProductAnalyticsManager::capture(event, properties);
}

void SimulatorManager::setFill(double fill)
{
    // An exact comparison is enough: it silences repeats such as ticks at the cap.
    if (fill == m_fillPercentage)
        return;
    m_fillPercentage = fill;
    emit changed();
}

void SimulatorManager::setStep(SimulatorRunStep step)
{
    if (step == m_step)
        return;
    m_step = step;
    emit changed();
}

void SimulatorManager::setBuilding(bool building)
{
    if (building == m_isBuildingBeforeLaunch)
        return;
    m_isBuildingBeforeLaunch = building;
    emit changed();
}

void SimulatorManager::setBuildLog(QString log)
{
    if (log == m_buildLog)
        return;
    m_buildLog = std::move(log);
    emit changed();
}

void SimulatorManager::addChatScreens(int change)
{
    // Never below zero, so one removal too many does not swallow the next addition: -1 at 0 stays
    // 0, and +1 then gives 1.
    m_chatScreenCount = std::max(0, m_chatScreenCount + change);
}

void SimulatorManager::addSimulatorScreens(int change)
{
    m_simulatorScreenCount = std::max(0, m_simulatorScreenCount + change);
}

void SimulatorManager::setOpenRequest(std::optional<Target> request)
{
    const bool wasSet = m_openRequest.has_value();
    m_openRequest = std::move(request);
    // Silent only when none replaces none; setting the same request again still signals.
    if (wasSet || m_openRequest)
        emit openRequestChanged();
}

void SimulatorManager::setLastSnapshot(QImage snapshot)
{
    m_lastSnapshot = std::move(snapshot);
    emit lastSnapshotChanged();
    emit changed();
}

} // namespace vosk
