/*
 * Takes a repository to an app running on a local simulator, or only to a finished build, and
 * reports how that ended. A run checks Xcode, plans, asks for approval, reads the build settings,
 * picks a simulator, then builds while the device boots, and finally installs and launches; any
 * step can end it early with its own outcome. Runs, builds and stops are matched by the
 * repository's run key, so starts of one key share one run. The shared stores hold the running
 * apps, the chats' starting marks and the Run bars, which the person's starts update and the
 * agent's mostly leave alone.
 */
#include "Core/LocalRuns/LocalIOSRuns.h"

#include "Core/AccessRequests/AccessRequestStore.h"
#include "Core/Analytics/ChatAnalytics.h"
#include "Core/LocalRuns/IOSBuild.h"
#include "Core/LocalRuns/IOSBuildApproval.h"
#include "Core/LocalRuns/IOSBuildFolders.h"
#include "Core/LocalRuns/IOSBuildProcesses.h"
#include "Core/LocalRuns/IOSBuiltApp.h"
#include "Core/LocalRuns/IOSLaunch.h"
#include "Core/LocalRuns/IOSRunColumns.h"
#include "Core/LocalRuns/IOSRunFixPrompt.h"
#include "Core/LocalRuns/SourceChanges.h"
#include "Core/LocalRuns/IOSRunStarts.h"
#include "Core/LocalRuns/IOSSetupActions.h"
#include "Core/LocalRuns/IOSSimulatorChoice.h"
#include "Core/LocalRuns/LocalRuns.h"
#include "Core/LocalSimulators/LocalSimulators.h"
#include "Core/RunConfiguration/AssetNamespace.h"
#include "Core/Simulators/LocalSimulatorSessions.h"
#include "Core/Xcode/XcodeStatus.h"
#include "Foundation/BackgroundWork.h"
#include "Foundation/CancellableWait.h"
#include "Foundation/SharedOutcome.h"
#include "Foundation/Paths.h"

#include <QDir>

#include <algorithm>

namespace vosk::LocalIOSRuns {

namespace {

// Only the agent's build gives this text; a run without a plan ends as NeedsProject instead.
QString nothingToBuildText(const QString& name)
{
    return QStringLiteral("Nothing says what to build in ") + name
        + QStringLiteral(": no .xcworkspace or .xcodeproj, or no clear scheme. Give workspace or project, and scheme.");
}

// The error lines keep their end, where the last errors are.
QString buildFailedText(const QString& name, const BuildEnd::Failed& failed)
{
    constexpr qsizetype errorsLimit = 16000;
    QString text = QStringLiteral("The build of ") + name + QStringLiteral(" failed.");
    if (!failed.errors.isEmpty()) {
        // With 20000 characters of errors the first 4000 go, and an ellipsis marks the cut. The
        // log is added as it comes.
        const QString errors = failed.errors.size() > errorsLimit ? u'\u2026' + failed.errors.right(errorsLimit) : failed.errors;
        text += QStringLiteral("\n\nErrors:\n") + errors;
    }
    if (!failed.log.isEmpty())
        text += QStringLiteral("\n\nEnd of the log:\n") + failed.log;
    return text;
}

RunFailure unreadableSettingsFailure(const QString& name, const BuildPlan& plan)
{
    RunFailure failure;
    failure.repositoryName = name;
    failure.what = u'`' + approvalCommand(plan) + u'`';
    failure.reason = QStringLiteral("could not read the project's build settings");
    return withRunFixPrompt(failure);
}

RunFailure buildFailure(const QString& name, const BuildEnd::Failed& failed)
{
    RunFailure failure;
    failure.repositoryName = name;
    failure.what = QStringLiteral("Xcode");
    failure.reason = QStringLiteral("could not build it");
    // Takes the errors and the log whole, unlike the text for the agent, which shortens the
    // errors.
    failure.output = failed.errors + failed.log;
    failure.customTitle = name + QStringLiteral(" didn't build");
    return withRunFixPrompt(failure);
}

// The app needs a newer iOS than every simulator here runs.
RunFailure noSimulatorFailure(const QString& name, const BuiltApp& app)
{
    RunFailure failure;
    failure.repositoryName = name;
    failure.what = QStringLiteral("This computer's simulators");
    failure.reason = QStringLiteral("are all older than the iOS ") + app.deploymentTarget.value_or(QString()) + u' ' + name
        + QStringLiteral(" needs");
    return withRunFixPrompt(failure);
}

RunFailure deviceFailure(const QString& name, const SimulatorPick& pick, const std::exception& error)
{
    RunFailure failure;
    failure.repositoryName = name;
    failure.what = pick.name;
    failure.reason = QStringLiteral("did not start: ") + duzudevi::UserFacingError::descriptionOf(error);
    return withRunFixPrompt(failure);
}

// Whether a file of the repository changed since the entry's build (an
// xcode_build since its launch leaves no date); looked at off the main thread.
QCoro::Task<bool> filesChanged(QString folder, QDateTime builtAt)
{
    // Without a date nothing can be compared, so the files count as changed and the app is built
    // again.
    if (!builtAt.isValid())
        co_return true;
    const std::function<bool()> check = [folder, builtAt] { return changedSince(folder, builtAt); };
    co_return co_await duzudevi::runInBackground(check);
}

// The app that runs with these files on the same simulator is left as it runs.
std::optional<Outcome> reusedRun(const std::shared_ptr<RunEntry>& entry, const SimulatorPick& pick, const QString& chatID)
{
    // All of this must hold for the run to be kept: it is on the picked simulator, it is still the
    // current entry of its key, and its process was launched and has not ended. Whether the files
    // changed is not looked at here, so the caller has to rule that out first.
    if (!entry || !(entry->pick == pick) || !RunEntries::shared().isCurrent(entry) || !entry->process
        || entry->process->hasEnded())
        return std::nullopt;
    // The run now belongs to the chat that asked last, even when another chat launched it.
    entry->chatID = chatID;
    LocalSimulators::shared().noteUse(entry->device, entry->install);
    return Outcome{upRecord(*entry, true)};
}

using DeviceStart = duzudevi::SharedOutcome<QString>;

// Waits for the device that boots while the app builds, then installs and
// launches the app there.
QCoro::Task<Outcome> launchOnSimulator(ScopedRepository repository, SimulatorPick pick, BuiltApp app, XcodeInstall install,
                                       QString chatID, std::shared_ptr<DeviceStart> deviceStart,
                                       duzudevi::CancellationToken cancellation)
{
    const QString name = repository.displayName();
    QString device;
    try {
        const std::function<QCoro::Task<QString>()> booted = [deviceStart] { return deviceStart->wait(); };
        // The boot began before the build, so this wait may be short or already over. Cancelling
        // ends the wait; the boot itself is held by the shared DeviceStart.
        device = co_await duzudevi::untilCancelled(booted, cancellation);
    } catch (const duzudevi::CancelledError&) {
        // Handled apart from other exceptions so that a stop is told as Stopped and not as a
        // device that failed to start.
        co_return Outcome{Outcome::Stopped{}};
    } catch (const std::exception& error) {
        co_return Outcome{Outcome::Failed{deviceFailure(name, pick, error)}};
    }
    // A new entry is made for each launch, also when the build was skipped; the earlier entry of
    // the key is not changed here.
    auto entry = std::make_shared<RunEntry>();
    entry->key = LocalRuns::runKey(repository);
    entry->repositoryName = name;
    entry->pick = pick;
    entry->device = device;
    entry->app = app;
    entry->install = install;
    entry->chatID = chatID;
    co_return co_await installAndLaunch(entry, cancellation);
}

QVariantMap runProperties(bool fromAgent)
{
    // Shared by the started event and the outcome events, so both carry the same source and
    // trigger names.
    return {{QStringLiteral("source"), QStringLiteral("xcode")},
            {QStringLiteral("trigger"), fromAgent ? QStringLiteral("agent") : QStringLiteral("run_button")}};
}

// The steps after the Xcode check: catalog, plan, approval, build
// settings, simulator choice, build.
QCoro::Task<Outcome> buildForRun(ScopedRepository repository, XcodeInstall install, QString chatID, bool fromAgent,
                                 bool restart, duzudevi::CancellationToken cancellation)
{
    const QString key = LocalRuns::runKey(repository);
    const QString name = repository.displayName();
    co_await refreshCatalog(install.developerDirectory);
    const std::optional<BuildPlan> plan = co_await makeBuildPlan(repository, install, std::nullopt);
    if (!plan)
        co_return Outcome{Outcome::NeedsProject{}};
    // The approval holds a value only when the build is refused, and that value is the text to
    // hand on. It is asked before the build settings are read and before anything is built.
    const std::optional<QString> refusal = co_await approveBuild(*plan, chatID, !fromAgent);
    if (refusal)
        co_return Outcome{Outcome::NotAllowed{*refusal}};
    // Sent only once the build is allowed, so a run that ends for want of Xcode, a project or
    // approval has no started event.
    ChatAnalytics::captureLater(AnalyticsEvent::localRunStarted, runProperties(fromAgent), chatID);
    const std::optional<BuiltApp> app = co_await builtApp(*plan, install.developerDirectory);
    if (!app)
        co_return Outcome{Outcome::Failed{unreadableSettingsFailure(name, *plan)}};
    // The choice needs the app's deployment target, which is why the build settings are read
    // before a simulator is picked.
    const std::optional<SimulatorPick> pick = choosePick(repository, app->deploymentTarget);
    if (!pick)
        co_return Outcome{Outcome::Failed{noSimulatorFailure(name, *app)}};
    const std::shared_ptr<RunEntry> entry = RunEntries::shared().entry(key);
    // Starts as true so that a restart, or a key with no earlier run, always builds; the files are
    // looked at only when there is a run to compare with.
    bool changed = true;
    if (!restart && entry)
        changed = co_await filesChanged(repository.url, entry->builtAt);
    // Unchanged files alone do not settle it: when the app has ended or another simulator is
    // picked, reusedRun() gives none and the steps below launch it again.
    if (!restart && !changed) {
        if (std::optional<Outcome> reused = reusedRun(entry, *pick, chatID))
            co_return std::move(*reused);
    }
    // The steps above do not get the token, so a stop during them takes effect here, before a
    // device is booted or a build begins.
    if (cancellation.isCancelled())
        co_return Outcome{Outcome::Stopped{}};
    // The device boots while the app builds; a build that does not end
    // built leaves it to finish unwatched.
    auto deviceStart = std::make_shared<DeviceStart>(LocalSimulators::shared().device(*pick, repositoryKey(repository), install));
    // The same files built into the same app: only the simulator changed, or the app ended.
    const bool sameBuild = entry && !changed && entry->app == *app;
    // For example, with unchanged files and the same app, moving from one simulator to another
    // skips the build and only installs and launches. A restart left changed at true, so it builds
    // even then.
    if (!sameBuild) {
        // This is the overload that takes a plan, not the public build() below. It gets no token:
        // a stop during the build goes through stopBuild() and comes back as BuildEnd::Stopped.
        const BuildEnd end = co_await build(*plan, key, install.developerDirectory);
        if (std::holds_alternative<BuildEnd::Stopped>(end.value))
            co_return Outcome{Outcome::Stopped{}};
        if (const auto* failed = std::get_if<BuildEnd::Failed>(&end.value))
            co_return Outcome{Outcome::Failed{buildFailure(name, *failed)}};
    }
    // Reached after a fresh build and after a skipped one alike, but not after a failed or stopped
    // one.
    rememberBuild(*plan, repository);
    co_return co_await launchOnSimulator(repository, *pick, *app, install, chatID, deviceStart, cancellation);
}

// The run of one key, which every start of that key awaits.
QCoro::Task<Outcome> runSteps(ScopedRepository repository, QString chatID, bool fromAgent, bool restart,
                              duzudevi::CancellationToken cancellation)
{
    const XcodeStatus::Status status = co_await XcodeStatus::current();
    if (const XcodeProblem* problem = std::get_if<XcodeProblem>(&status))
        co_return Outcome{Outcome::NeedsXcode{*problem}};
    // With the problem ruled out above, the status holds the install, so std::get does not throw.
    co_return co_await buildForRun(repository, std::get<XcodeInstall>(status), chatID, fromAgent, restart, cancellation);
}

// Each start tells its own outcome, with its own trigger.
void captureOutcome(const Outcome& outcome, const QString& chatID, bool fromAgent)
{
    // Up gives a succeeded event, NeedsXcode and Failed give a failed one with a reason;
    // NotAllowed, NeedsProject and Stopped send nothing.
    QVariantMap properties = runProperties(fromAgent);
    if (std::holds_alternative<Outcome::Up>(outcome.value))
        ChatAnalytics::captureLater(AnalyticsEvent::localRunSucceeded, properties, chatID);
    if (std::holds_alternative<Outcome::NeedsXcode>(outcome.value)) {
        properties.insert(QStringLiteral("reason"), QStringLiteral("needs_xcode"));
        ChatAnalytics::captureLater(AnalyticsEvent::localRunFailed, properties, chatID);
    }
    if (const auto* failed = std::get_if<Outcome::Failed>(&outcome.value)) {
        // Tells an app that came up and then ended from one that never got that far.
        properties.insert(QStringLiteral("reason"),
                          failed->failure.endedAfterStarting ? QStringLiteral("ended") : QStringLiteral("not_started"));
        ChatAnalytics::captureLater(AnalyticsEvent::localRunFailed, properties, chatID);
    }
}

// The person's bar for a computer that lacks something: the setup phase
// with what is missing (unless the bar shows it already). A computer that
// cannot run Xcode at all gets it too, so the bar can offer a remote run in
// place of "Ask Agent to Fix": no change to the app brings Xcode here.
void showSetupBar(const XcodeProblem& problem, const ScopedRepository& repository, const QString& chatID)
{
    LocalRuns& runs = LocalRuns::shared();
    const QString key = LocalRuns::runKey(repository);
    // The bar must be of the same run key and show the same problem to be left alone; otherwise it
    // is replaced by one with a new id.
    if (const std::optional<RunBar> shown = runs.bar(chatID); shown && shown->key == key) {
        if (const auto* setup = std::get_if<RunBar::Setup>(&shown->phase); setup && setup->problem == problem)
            return;
    }
    runs.setBar(chatID, RunBar{QUuid::createUuid(), key, repository.displayName(), RunBar::Setup{problem}});
}

} // namespace

// The parameters are taken by value because a coroutine keeps them across its waits, when the
// caller's own objects may be gone. Start, outcome event and bar are handled once per call, while
// the run in the middle may be shared with other calls of the same key.
QCoro::Task<Outcome> start(ScopedRepository repository, QString chatID, bool fromAgent, bool restart)
{
    const QString key = LocalRuns::runKey(repository);
    // Done before the first wait, so an old bar is gone at once and stop() can find the key while
    // the run is still in its early steps.
    if (!fromAgent) {
        LocalRuns::shared().setBar(chatID, std::nullopt);
        SetupActions::shared().forget(chatID);
        LocalSimulatorSessions::shared().markStarting(chatID, key, true);
    }
    // A start that joins a run under way gets that run's outcome.
    const RunStarts::Run run = [repository, chatID, fromAgent, restart](duzudevi::CancellationToken cancellation) {
        // The lambda is no coroutine itself: it passes its captures on by value, so the run does
        // not depend on the lambda staying alive.
        return runSteps(repository, chatID, fromAgent, restart, cancellation);
    };
    // The run goes by the chat, trigger and restart choice of the start that began it; those of a
    // start that joins count only for the steps after this line.
    const Outcome outcome = co_await RunStarts::shared().join(key, run);
    captureOutcome(outcome, chatID, fromAgent);
    // After up the mark stays until the chat's column attaches the simulator.
    if (!fromAgent && !std::holds_alternative<Outcome::Up>(outcome.value)) {
        // The mark goes first, because dropColumnTarget() keeps the target of a chat that still
        // has a start.
        LocalSimulatorSessions::shared().markStarting(chatID, key, false);
        dropColumnTarget(chatID);
    }
    // Returns before the bar is cleared below, so the setup bar just shown stays. For the agent no
    // bar is touched, and the caller gets the problem in the outcome.
    if (const auto* needsXcode = std::get_if<Outcome::NeedsXcode>(&outcome.value)) {
        if (!fromAgent) {
            SetupActions::shared().wait(chatID, repository);
            showSetupBar(needsXcode->problem, repository, chatID);
        }
        co_return outcome;
    }
    const auto* failed = std::get_if<Outcome::Failed>(&outcome.value);
    // Only the person's failures reach the bar. The agent's failures take the other branch, like
    // success, a refusal or a stop, and are told through the returned outcome alone.
    if (failed && !fromAgent)
        LocalRuns::shared().showFailure(failed->failure, key, chatID);
    else
        LocalRuns::shared().clearBar(key, chatID);
    co_return outcome;
}

QCoro::Task<BuildResult> build(ScopedRepository repository, XcodeBuildArguments arguments, QString threadID)
{
    const QString key = LocalRuns::runKey(repository);
    const QString name = repository.displayName();
    const XcodeStatus::Status status = co_await XcodeStatus::current();
    // A build answers in text, so each early end here becomes a message where start() would return
    // an outcome of its own kind.
    if (const XcodeProblem* problem = std::get_if<XcodeProblem>(&status))
        co_return BuildResult{false, agentSetupMessage(*problem)};
    const XcodeInstall install = std::get<XcodeInstall>(status);
    // The agent's arguments can name the workspace, project or scheme; a run passes none and
    // leaves the choice to the plan.
    const std::optional<BuildPlan> plan = co_await makeBuildPlan(repository, install, arguments);
    if (!plan)
        co_return BuildResult{false, nothingToBuildText(name)};
    const std::optional<QString> refusal = co_await approveBuild(*plan, threadID, false);
    if (refusal)
        co_return BuildResult{false, *refusal};
    const BuildEnd end = co_await build(*plan, key, install.developerDirectory);
    if (std::holds_alternative<BuildEnd::Built>(end.value)) {
        rememberBuild(*plan, repository);
        // The app still running comes from an earlier build than the one just made. Without a date
        // the next start takes its files as changed, so it builds and launches instead of keeping
        // the old app.
        if (const std::shared_ptr<RunEntry> running = RunEntries::shared().entry(key))
            running->builtAt = QDateTime();
        co_return BuildResult{true, QStringLiteral("Built ") + name + QStringLiteral(" (") + plan->scheme
                                        + QStringLiteral(") for the simulator on this computer. Nothing was run: run_app "
                                                         "runs it, and the user's Run does too.")};
    }
    if (std::holds_alternative<BuildEnd::Stopped>(end.value))
        co_return BuildResult{false, QStringLiteral("Stopped.")};
    // Built and Stopped have returned by now, so Failed is what is left; a new kind of end would
    // need its own branch before this line.
    co_return BuildResult{false, buildFailedText(name, std::get<BuildEnd::Failed>(end.value))};
}

void stopBuild(const QString& key)
{
    // A build under way is stopped through its process, and the run then ends as Stopped by
    // itself. Only when there was none to stop is the start cancelled, which covers the steps
    // before and after the build.
    if (!BuildProcesses::shared().stop(key))
        RunStarts::shared().cancel(key);
}

void stop(const QString& chatID)
{
    // Taking the keys also clears the chat's starting marks. With none there is nothing to stop,
    // and a question that is open stays open.
    const QSet<QString> keys = LocalSimulatorSessions::shared().takeStarting(chatID);
    if (keys.isEmpty())
        return;
    // Runs are shared by key, so another chat that waits for the same run gets Stopped too.
    for (const QString& key : keys)
        stopBuild(key);
    // The person's own Run asked outside a turn; the agent's questions stay.
    AccessRequestStore& questions = AccessRequestStore::shared();
    if (const std::optional<AccessRequest> asked = questions.request(chatID); asked && asked->outsideTurn)
        questions.withdraw(chatID);
}

void forgetChat(const QString& threadID)
{
    closeColumn(threadID);
    LocalSimulatorSessions::shared().forgetChat(threadID);
}

void requestOpen(const ScopedRepository& repository, const Outcome::Up& up, const QString& chatID)
{
    RunColumns& columns = RunColumns::shared();
    // A chat that waits for nothing holds no key and so differs from every key; a run of another
    // repository is likewise ignored.
    if (columns.waitingToOpen(chatID) != LocalRuns::runKey(repository))
        return;
    // Cleared before the request is made, so each waitToOpen() leads to one request at most. The
    // new id tells a repeated request for the same run from the one before it.
    columns.setWaitingToOpen(chatID, std::nullopt);
    columns.setOpenRequest(OpenRequest{QUuid::createUuid(), chatID, repository, up});
}

void waitToOpen(const QString& chatID, const QString& runKey)
{
    RunColumns::shared().setWaitingToOpen(chatID, runKey);
}

bool deviceIsStarting(const QString& udid)
{
    const QList<std::shared_ptr<RunEntry>> running = RunEntries::shared().onDevice(udid);
    // An entry counts when a start of its key is under way, such as a restart of the app on this
    // device. With no entries on the device the answer is false.
    return std::any_of(running.begin(), running.end(),
                       [](const std::shared_ptr<RunEntry>& entry) { return RunStarts::shared().isStarting(entry->key); });
}

void terminateDownload()
{
    SetupActions::shared().terminateDownload();
}

void performSetupAction(const XcodeProblem& problem, const QString& chatID)
{
    SetupActions::shared().perform(problem, chatID);
}

void stopRunsInside(const QString& folder, const QStringList& assetNamespaces)
{
    // Runs are stopped before their simulators and derived data are removed, so that no app is
    // still using what is deleted.
    RunEntries::shared().stopInside(duzudevi::Paths::standardized(folder));
    for (const QString& stored : assetNamespaces) {
        // Checked again here: a key that is no single folder name never reaches a path.
        const std::optional<QString> key = AssetNamespace::pathComponent(stored);
        if (!key)
            continue;
        LocalSimulators::shared().removeRepository(*key);
        // Does nothing when the folder does not exist, so a key that was never built needs no
        // check.
        QDir(derivedDataFolder(*key)).removeRecursively();
    }
}

} // namespace vosk::LocalIOSRuns
