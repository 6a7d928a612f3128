#pragma once

#include "Core/Build/ProjectSnapshot.h"
#include "Core/BuildMachines/BuildJobOutcome.h"
#include "Core/BuildMachines/BuildMachineContext.h"
#include "Core/BuildMachines/BuildMachineQueue.h"
#include "Core/BuildMachines/RemoteInstanceStates.h"
#include "Foundation/CancellationToken.h"
#include "Json/Json.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace vosk {

// The remote Xcode machine of one project root: the instance the runtime
// service handed out and what it is known to hold. It makes an instance
// when it has none (retrying once), moves to a fresh one when a sync
// fails, sends only the files the machine lacks, and runs its project's
// jobs one at a time. Main thread only; jobs keep their machine alive.
class ProjectBuildMachine : public std::enable_shared_from_this<ProjectBuildMachine> {
public:
    enum class Phase { queued, syncing, building, running };
    using PhaseCallback = std::function<void(Phase)>;
    using Job = std::function<QCoro::Task<BuildJobOutcome>(std::shared_ptr<ProjectBuildMachine>, duzudevi::CancellationToken)>;
    // Path to the file's digest, or "link:" and the target for a link.
    using Manifest = std::map<QString, QString>;

    ProjectBuildMachine(QString projectFolder, BuildMachineContext context = {});

    const QString& projectFolder() const { return m_projectFolder; }
    const std::optional<XcodeInstanceState>& instance() const { return m_instance; }
    const std::optional<QString>& instanceAccountID() const { return m_instanceAccountID; }
    const Manifest& syncedManifest() const { return m_syncedManifest; }
    const std::optional<QString>& boundXcodeVersion() const { return m_boundXcodeVersion; }
    const std::optional<QString>& lastBuiltAssetName() const { return m_lastBuiltAssetName; }
    void setLastBuiltAssetName(QString name) { m_lastBuiltAssetName = std::move(name); }
    int pendingJobs() const { return m_queue.pendingJobs(); }
    const BuildMachineContext& context() const { return m_context; }

    // Runs the job after every job queued before it; a job cancelled before
    // its turn ends "Cancelled." without running.
    QCoro::Task<BuildJobOutcome> enqueue(Job job, duzudevi::CancellationToken cancellation);

    // A new instance for the signed-in account. Throws what the runtime
    // service throws, or InstanceProviderError when it named no address or token.
    QCoro::Task<> createInstance();
    // Forgets the instance and everything known of it (not the queue).
    void reset();
    // None when the machine has an instance and, with a snapshot, its files.
    QCoro::Task<std::optional<BuildJobOutcome>> syncProject(std::optional<ProjectSnapshot> snapshot, PhaseCallback phase,
                                                            duzudevi::CancellationToken cancellation);
    // Lets go of the instance for a fresh one, synced with the snapshot.
    QCoro::Task<std::optional<BuildJobOutcome>> replaceMachine(ProjectSnapshot snapshot, PhaseCallback phase,
                                                               duzudevi::CancellationToken cancellation);
    // Throws InstanceProviderError or what the upload throws.
    QCoro::Task<> syncSnapshot(ProjectSnapshot snapshot, duzudevi::CancellationToken cancellation);
    QCoro::Task<std::optional<BuildJobOutcome>> selectXcode(QString version);
    // Starts the job the body describes and follows it (the exec request's
    // rules); throws InstanceProviderError or CancelledError.
    QCoro::Task<BuildJobOutcome> startExec(duzudevi::Json body, duzudevi::CancellationToken cancellation);

    // Marks the instance as used, in a task of its own.
    void keepInstanceAlive() const;

    // Links never go; a file goes when asked for, when nothing is known of
    // the machine, or when the machine holds another digest for it.
    static std::vector<ProjectSnapshotEntry> filesToSend(const ProjectSnapshot& snapshot, const Manifest& synced,
                                                         const QSet<QString>& asked);
    static Manifest manifestMap(const ProjectSnapshot& snapshot);

private:
    QCoro::Task<bool> createInstanceWithRetry();

    QString m_projectFolder;
    BuildMachineContext m_context;
    std::optional<XcodeInstanceState> m_instance;
    std::optional<QString> m_instanceAccountID;
    Manifest m_syncedManifest;
    std::optional<QString> m_boundXcodeVersion;
    std::optional<QString> m_lastBuiltAssetName;
    BuildMachineQueue m_queue;
    // Why the last creation failed: signed out or not.
    bool m_lastCreationSignedOut = false;
};

// Deletes the instance in a task of its own; a failure is only logged.
void deleteInstanceLater(const QString& instanceID);

} // namespace vosk
