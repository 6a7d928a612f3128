/*
 * Keeps one remote Xcode instance for a project folder and gives jobs their turn on it one at a
 * time. syncProject makes the instance when there is none, sends the files it lacks and moves to a
 * fresh one when that fails; selectXcode and startExec use the instance already held. The address,
 * selected Xcode and synced manifest all describe that one instance, so reset clears them
 * together. Where a step returns an optional outcome, an empty one means the job may go on. The
 * object must be owned by a shared_ptr, because its coroutines hold one across their suspensions.
 */
#include "Core/BuildMachines/ProjectBuildMachine.h"

#include "Configuration/Vidiv.h"
#include "Core/Backend/VoskAuth.h"
#include "Core/Backend/VoskAuthSignIn.h"
#include "Core/BuildMachines/BuildMachineAddress.h"
#include "Core/BuildMachines/BuildMachineRequests.h"
#include "Core/BuildMachines/BuildMachineSync.h"
#include "Core/BuildMachines/InstanceProviderError.h"
#include "Core/BuildMachines/RemoteInstances.h"
#include "Core/BuildMachines/RuntimeAPIClient.h"
#include "Core/BuildMachines/RuntimeAPIError.h"
#include "Foundation/TaskLauncher.h"
#include "Foundation/UserFacingError.h"

#include <QCoreApplication>

namespace vosk {

namespace {

using duzudevi::VidivLogLevel;

void logEvent(VidivLogLevel level, const QString& message, const QString& action, const std::exception& error)
{
    duzudevi::Vidiv::logger()->log(level, message,
                                   {{QStringLiteral("action"), action},
                                    {QStringLiteral("error"), duzudevi::UserFacingError::descriptionOf(error)}});
}

bool isSignedOut(const std::exception& error)
{
    const auto* runtime = dynamic_cast<const RuntimeAPIError*>(&error);
    return runtime && runtime->kind() == RuntimeAPIError::Kind::signedOut;
}

bool isCancellation(const std::exception& error)
{
    return dynamic_cast<const duzudevi::CancelledError*>(&error) != nullptr;
}

// The callback is optional, so an empty one is skipped instead of called.
void reportPhase(const ProjectBuildMachine::PhaseCallback& phase, ProjectBuildMachine::Phase value)
{
    if (phase)
        phase(value);
}

qint64 bytesOf(const std::vector<ProjectSnapshotEntry>& entries)
{
    qint64 bytes = 0;
    for (const ProjectSnapshotEntry& entry : entries)
        bytes += entry.size;
    return bytes;
}

// "files" counts every entry of the snapshot, links included, while "uploaded" and "uploadedBytes"
// cover only the files chosen for sending, by their sizes in the snapshot.
void logSynced(const ProjectSnapshot& snapshot, const std::vector<ProjectSnapshotEntry>& sent)
{
    duzudevi::Vidiv::logger()->log(VidivLogLevel::info, QStringLiteral("Synced the project to the build machine"),
                                   {{QStringLiteral("action"), QStringLiteral("sync_project")},
                                    {QStringLiteral("root"), snapshot.rootName},
                                    {QStringLiteral("files"), qint64(snapshot.entries.size())},
                                    {QStringLiteral("uploaded"), qint64(sent.size())},
                                    {QStringLiteral("uploadedBytes"), bytesOf(sent)}});
}

// Besides giving the outcome, this asks for a sign-in, and its text tells the model to stop
// trying, since another build would meet the same failure.
BuildJobOutcome signedOutOnFreshMachine()
{
    VoskAuth::requestSignIn();
    return BuildJobOutcome::notRun(RuntimeAPIError::signedOut().message()
                                       + QStringLiteral(" Tell the user, and do not try to build again until they have."),
                                   QStringLiteral("signed_out"));
}

} // namespace

// Returns at once. The task is tied to the application object and owns a copy of the id, so it
// does not depend on the machine object that asked for it.
void deleteInstanceLater(const QString& instanceID)
{
    duzudevi::launchTask(QCoreApplication::instance(), QStringLiteral("delete_xcode_instance"),
                         [instanceID] { return RemoteInstances::releaseXcodeInstance(instanceID); });
}

ProjectBuildMachine::ProjectBuildMachine(QString projectFolder, BuildMachineContext context)
    : m_projectFolder(std::move(projectFolder))
    , m_context(std::move(context))
{
}

QCoro::Task<BuildJobOutcome> ProjectBuildMachine::enqueue(Job job, duzudevi::CancellationToken cancellation)
{
    // The coroutine itself holds only a raw this; the shared pointer keeps the machine alive while
    // the coroutine is suspended. The other coroutines here do the same.
    const std::shared_ptr<ProjectBuildMachine> self = shared_from_this();
    const bool myTurn = co_await m_queue.waitForTurn(cancellation);
    // No turn was given, so there is none to finish.
    if (!myTurn)
        co_return BuildJobOutcome::cancelled();
    BuildJobOutcome outcome;
    try {
        // The turn is finished exactly once, whether the job returns or throws; otherwise the jobs
        // waiting behind it would never get theirs.
        outcome = co_await job(self, cancellation);
    } catch (...) {
        m_queue.finishTurn();
        throw;
    }
    m_queue.finishTurn();
    co_return outcome;
}

QCoro::Task<> ProjectBuildMachine::createInstance()
{
    const std::shared_ptr<ProjectBuildMachine> self = shared_from_this();
    // Read before the request is awaited, so an account switch during it does not change which
    // account is stored with the instance.
    const std::optional<QString> accountID = VoskAuth::currentAccountID();
    const RuntimeAPIClient::InstanceLabels labels = RuntimeAPIClient::instanceLabels(RuntimeAPIClient::InstanceKind::xcode);
    const RuntimeInstance made = co_await RuntimeAPIClient::createXcodeInstance(labels.displayName, labels.labels,
                                                                               QStringLiteral("5m"));
    if (made.apiUrl.isEmpty() || made.token.isEmpty()) {
        // Nobody could use it, so it goes at once rather than idling out on the account.
        if (!made.instanceId.isEmpty())
            deleteInstanceLater(made.instanceId);
        throw InstanceProviderError(InstanceProviderError::Kind::createFailed, QStringLiteral("Missing apiUrl or token"));
    }
    // Comes only after a usable answer, so a failed creation leaves the earlier state alone. It
    // must precede the assignments below, which it would otherwise wipe.
    reset();
    m_instance = XcodeInstanceState{made.instanceId, made.apiUrl, made.token};
    m_instanceAccountID = accountID;
}

// Clearing the manifest matters most: if it stayed, filesToSend would skip files that a new
// machine has never received. This only forgets the instance, so whoever wants it deleted must
// take its id first.
void ProjectBuildMachine::reset()
{
    m_instance.reset();
    m_instanceAccountID.reset();
    m_boundXcodeVersion.reset();
    m_lastBuiltAssetName.reset();
    m_syncedManifest.clear();
}

// Tries twice with no pause between. m_lastCreationSignedOut describes the latest failure only:
// signed out and then a network error leaves it false. It has meaning only after this returns
// false, as a success does not clear it.
QCoro::Task<bool> ProjectBuildMachine::createInstanceWithRetry()
{
    for (int attempt = 1; attempt <= 2; ++attempt) {
        try {
            co_await createInstance();
            co_return true;
        } catch (const std::exception& error) {
            m_lastCreationSignedOut = isSignedOut(error);
            if (attempt == 1)
                logEvent(VidivLogLevel::warning, QStringLiteral("Xcode instance creation failed, retrying"),
                         QStringLiteral("create_xcode_instance"), error);
            else
                logEvent(VidivLogLevel::error, QStringLiteral("Xcode instance creation failed after retry"),
                         QStringLiteral("create_xcode_instance"), error);
        }
    }
    co_return false;
}

QCoro::Task<std::optional<BuildJobOutcome>> ProjectBuildMachine::syncProject(std::optional<ProjectSnapshot> snapshot,
                                                                             PhaseCallback phase,
                                                                             duzudevi::CancellationToken cancellation)
{
    const std::shared_ptr<ProjectBuildMachine> self = shared_from_this();
    if (!m_instance) {
        const bool created = co_await createInstanceWithRetry();
        if (!created)
            co_return BuildJobOutcome::machineUnavailable(m_lastCreationSignedOut ? QStringLiteral("signed_out")
                                                                                  : QStringLiteral("machine_unavailable"));
    }
    // Without a snapshot the call only makes sure that an instance exists.
    if (!snapshot)
        co_return std::nullopt;
    // Answered before the syncing phase is reported, and the instance is kept for a later job.
    if (snapshot->entries.empty())
        co_return BuildJobOutcome::notRun(QStringLiteral("No files were found to send from ") + snapshot->rootName
                                              + QStringLiteral(", so nothing was synced."),
                                          QStringLiteral("no_files"));
    reportPhase(phase, Phase::syncing);
    try {
        co_await syncSnapshot(*snapshot, cancellation);
        co_return std::nullopt;
    } catch (const std::exception& error) {
        // A cancelled sync says nothing bad about the machine, so it is kept along with the
        // manifest it last accepted. Any other failure leads to a replacement.
        if (isCancellation(error))
            co_return BuildJobOutcome::cancelled();
        logEvent(VidivLogLevel::warning, QStringLiteral("Sync failed, moving to a fresh machine"),
                 QStringLiteral("sync_project"), error);
    }
    // Awaited here because C++ does not allow co_await inside a catch handler.
    co_return co_await replaceMachine(*snapshot, phase, cancellation);
}

QCoro::Task<std::optional<BuildJobOutcome>> ProjectBuildMachine::replaceMachine(ProjectSnapshot snapshot, PhaseCallback phase,
                                                                                duzudevi::CancellationToken cancellation)
{
    const std::shared_ptr<ProjectBuildMachine> self = shared_from_this();
    // The deletion has to be asked for before reset, which drops the id.
    if (m_instance && !m_instance->instanceId.isEmpty())
        deleteInstanceLater(m_instance->instanceId);
    reset();
    try {
        // One attempt only, unlike the first creation in syncProject. If this or the sync below
        // fails, the job ends with an outcome instead of moving on to a third machine.
        co_await createInstance();
        // After a failed first sync the callback gets the syncing phase a second time.
        reportPhase(phase, Phase::syncing);
        co_await syncSnapshot(snapshot, cancellation);
        co_return std::nullopt;
    } catch (const std::exception& error) {
        if (isCancellation(error))
            co_return BuildJobOutcome::cancelled();
        logEvent(VidivLogLevel::error, QStringLiteral("Fresh machine setup failed"), QStringLiteral("replace_xcode_instance"),
                 error);
        if (isSignedOut(error))
            co_return signedOutOnFreshMachine();
    }
    co_return BuildJobOutcome::machineUnavailable();
}

// Uploads at most twice: once with the files that differ from the synced manifest, and once more
// with those the machine asks for added. Failures are thrown, and the caller decides between a
// fresh machine and giving up.
QCoro::Task<> ProjectBuildMachine::syncSnapshot(ProjectSnapshot snapshot, duzudevi::CancellationToken cancellation)
{
    const std::shared_ptr<ProjectBuildMachine> self = shared_from_this();
    if (!m_instance)
        throw InstanceProviderError(InstanceProviderError::Kind::syncFailed, QStringLiteral("No build machine"));
    keepInstanceAlive();
    QSet<QString> asked;
    bool resent = false;
    for (;;) {
        cancellation.throwIfCancelled();
        // With a and b synced and only b changed, the first pass sends b. If the machine then asks
        // for a, the second pass sends both, because m_syncedManifest has not moved on yet.
        const std::vector<ProjectSnapshotEntry> sending = filesToSend(snapshot, m_syncedManifest, asked);
        const XcodeInstanceState instance = *m_instance;
        const BuildMachineSync::Answer answer =
            co_await BuildMachineSync::upload(snapshot, sending, instance.apiUrl, instance.token, cancellation);
        if (answer.accepted) {
            // Replaced only once the machine accepts, so after a refusal or an exception it still
            // describes the last accepted sync. Replacing it whole also drops paths that have left
            // the snapshot.
            m_syncedManifest = manifestMap(snapshot);
            logSynced(snapshot, sending);
            co_return;
        }
        // A refusal that names no files gives a second pass nothing to add, so it is final.
        if (!answer.filesAskedFor || answer.filesAskedFor->isEmpty())
            throw InstanceProviderError(InstanceProviderError::Kind::syncFailed,
                              answer.message.value_or(QStringLiteral("The build machine refused the sync.")));
        // A second request for files ends the loop; without this a machine that kept asking would
        // hold the job's turn forever.
        if (resent)
            throw InstanceProviderError(InstanceProviderError::Kind::syncFailed, QStringLiteral("The build machine kept asking for files."));
        resent = true;
        asked = QSet<QString>(answer.filesAskedFor->begin(), answer.filesAskedFor->end());
    }
}

QCoro::Task<std::optional<BuildJobOutcome>> ProjectBuildMachine::selectXcode(QString version)
{
    const std::shared_ptr<ProjectBuildMachine> self = shared_from_this();
    // An address that gives no usable "/xcode" URL counts as having no machine, and no request is
    // made.
    if (!m_instance || !BuildMachineAddress::url(m_instance->apiUrl, QStringLiteral("/xcode")))
        co_return BuildJobOutcome::machineUnavailable();
    const std::optional<QString> refusal = co_await BuildMachineRequests::bindXcode(m_instance->apiUrl, m_instance->token, version);
    if (refusal)
        co_return BuildJobOutcome::notRun(QStringLiteral("Xcode ") + version + QStringLiteral(" could not be selected: ") + *refusal,
                                          QStringLiteral("xcode_unavailable"));
    // Recorded only after the machine has accepted the version, so a refusal leaves the earlier
    // value.
    m_boundXcodeVersion = version;
    co_return std::nullopt;
}

QCoro::Task<BuildJobOutcome> ProjectBuildMachine::startExec(duzudevi::Json body, duzudevi::CancellationToken cancellation)
{
    const std::shared_ptr<ProjectBuildMachine> self = shared_from_this();
    // The callback holds a weak pointer, so keeping it does not prolong the machine's life, and it
    // does nothing once the machine is gone. Each call touches whichever instance is held at that
    // moment.
    const std::weak_ptr<ProjectBuildMachine> machine = self;
    std::function<void()> keepAlive = [machine] {
        if (const std::shared_ptr<ProjectBuildMachine> held = machine.lock())
            held->keepInstanceAlive();
    };
    co_return co_await BuildMachineRequests::startExec(m_instance, body, m_context, keepAlive, cancellation);
}

// Starts a separate task and does not wait for it; the result of the touch is dropped, so it has
// no bearing on the sync or build that asked.
void ProjectBuildMachine::keepInstanceAlive() const
{
    if (!m_instance || m_instance->instanceId.isEmpty())
        return;
    const QString instanceID = m_instance->instanceId;
    duzudevi::launchTask(QCoreApplication::instance(), QStringLiteral("touch_instance"),
                         [instanceID]() -> QCoro::Task<> { co_await RemoteInstances::touchFailed(instanceID); });
}

std::vector<ProjectSnapshotEntry> ProjectBuildMachine::filesToSend(const ProjectSnapshot& snapshot, const Manifest& synced,
                                                                   const QSet<QString>& asked)
{
    std::vector<ProjectSnapshotEntry> sending;
    for (const ProjectSnapshotEntry& entry : snapshot.entries) {
        // A link has no content to send, even when the machine asks for its path; it still has its
        // place in the manifest.
        if (entry.linkTarget)
            continue;
        const auto known = synced.find(entry.path);
        // A file goes when it is asked for, new to the machine, or changed. A path that was a link
        // and is now a file counts as changed, since its stored "link:" value cannot equal a hash.
        if (asked.contains(entry.path) || synced.empty() || known == synced.end() || known->second != entry.sha256)
            sending.push_back(entry);
    }
    return sending;
}

ProjectBuildMachine::Manifest ProjectBuildMachine::manifestMap(const ProjectSnapshot& snapshot)
{
    Manifest manifest;
    // The prefix keeps a link's target apart from a file's hash: a link to lib/x is stored as
    // "link:lib/x".
    for (const ProjectSnapshotEntry& entry : snapshot.entries)
        manifest[entry.path] = entry.linkTarget ? QStringLiteral("link:") + *entry.linkTarget : entry.sha256;
    return manifest;
}

} // namespace vosk
