/*
 * Keeps one build machine per project root in a process-wide map and runs commands on it.
 * runCommand finds or makes the root's machine and queues a job there; when its turn comes,
 * runOnMachine syncs the files, sends the command and turns failures into outcomes. The map is
 * unlocked, so lookups, removals and context changes belong on the main thread; snapshotOf alone
 * hands its work to a queue.
 */
#include "Core/BuildMachines/ProjectBuildMachines.h"

#include "Configuration/Vidiv.h"
#include "Core/Build/BuildLayout.h"
#include "Core/Build/ProjectSnapshot.h"
#include "Foundation/Paths.h"
#include "Foundation/SerialQueue.h"
#include "Foundation/UserFacingError.h"

#include <QHash>
#include <QSet>

namespace vosk::ProjectBuildMachines {

namespace {

struct Registered {
    std::shared_ptr<ProjectBuildMachine> machine;
    // Folder keys of the latest layout served, which the next layout for this root is compared
    // with.
    QSet<QString> folders;
};

struct Registry {
    QHash<QString, Registered> machines;
    BuildMachineContext context;
};

Registry& registry()
{
    static Registry shared;
    return shared;
}

duzudevi::SerialQueue& snapshotQueue()
{
    static duzudevi::SerialQueue queue(QStringLiteral("project-snapshot"));
    return queue;
}

// Its instance goes in the background; a job still running keeps the machine it holds.
void release(ProjectBuildMachine& machine)
{
    // The ID has to be read before the reset, which forgets the instance. A machine that never got
    // an instance has nothing to delete remotely.
    if (machine.instance() && !machine.instance()->instanceId.isEmpty())
        deleteInstanceLater(machine.instance()->instanceId);
    machine.reset();
}

duzudevi::Json commandBody(const Command& command)
{
    duzudevi::Json body = {{"command", "run"},
                           {"commandLine", command.commandLine},
                           {"cwd", command.workingDirectory},
                           {"timeoutSeconds", command.timeoutSeconds}};
    if (!command.environment.isEmpty())
        body["env"] = duzudevi::encodeJson(command.environment);
    return body;
}

BuildJobOutcome startFailed(const std::exception& error)
{
    const QString description = duzudevi::UserFacingError::descriptionOf(error);
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning,
                                   QStringLiteral("A command could not be started on the build machine"),
                                   {{QStringLiteral("action"), QStringLiteral("xcode_run_start")},
                                    {QStringLiteral("error"), description}});
    return BuildJobOutcome::notRun(description, QStringLiteral("start_failed"));
}

} // namespace

std::shared_ptr<ProjectBuildMachine> machine(const BuildLayout& layout)
{
    const QString key = layout.root;
    const QSet<QString> folders = layout.folderKeys();
    Registry& shared = registry();
    const auto found = shared.machines.find(key);
    if (found != shared.machines.end()) {
        // The new folders must include all the old ones. A machine that served {A} is kept for {A,
        // B}, and the wider set is remembered; a later layout with only {A} then releases it, and
        // the insert below replaces its entry.
        if (folders.contains(found->folders)) {
            found->folders = folders;
            return found->machine;
        }
        release(*found->machine);
    }
    auto made = std::make_shared<ProjectBuildMachine>(layout.root, shared.context);
    shared.machines.insert(key, {made, folders});
    return made;
}

QCoro::Task<ProjectSnapshot> snapshotOf(BuildLayout layout)
{
    // The closure holds its own copy of the layout, so the worker reads nothing that belongs to
    // the caller.
    std::function<ProjectSnapshot()> make = [layout] { return ProjectSnapshot::make(layout); };
    co_return co_await snapshotQueue().run(std::move(make));
}

QCoro::Task<BuildJobOutcome> runOnMachine(std::shared_ptr<ProjectBuildMachine> machine, std::optional<ProjectSnapshot> snapshot,
                                          Command command, duzudevi::CancellationToken cancellation)
{
    const ProjectBuildMachine::PhaseCallback noPhase;
    // Without a snapshot this only makes sure that there is an instance. An outcome here means the
    // machine is not ready, and the command is not sent.
    const std::optional<BuildJobOutcome> notReady = co_await machine->syncProject(snapshot, noPhase, cancellation);
    if (notReady)
        co_return *notReady;
    const duzudevi::Json body = commandBody(command);
    try {
        co_return co_await machine->startExec(body, cancellation);
    } catch (const duzudevi::CancelledError&) {
        // Cancellation has its own handler so that it is neither logged nor reported as a failed
        // start.
        co_return BuildJobOutcome::cancelled();
    } catch (const std::exception& error) {
        co_return startFailed(error);
    }
}

QCoro::Task<BuildJobOutcome> runCommand(BuildLayout layout, Command command, std::optional<ProjectSnapshot> snapshot,
                                        duzudevi::CancellationToken cancellation)
{
    const std::shared_ptr<ProjectBuildMachine> held = machine(layout);
    // The job may run long after this call, so it captures copies. It is a plain function that
    // passes them on by value to the coroutine, which therefore never reads the closure after
    // suspending.
    ProjectBuildMachine::Job job = [snapshot, command](std::shared_ptr<ProjectBuildMachine> on,
                                                       duzudevi::CancellationToken token) {
        return runOnMachine(std::move(on), snapshot, command, std::move(token));
    };
    co_return co_await held->enqueue(std::move(job), cancellation);
}

QCoro::Task<> remove(QString projectFolder)
{
    const QString key = duzudevi::Paths::standardized(projectFolder);
    // The entry leaves the map first; the temporary that take returns keeps the machine alive
    // until release is done. An unknown folder is a no-op.
    if (registry().machines.contains(key))
        release(*registry().machines.take(key).machine);
    co_return;
}

void setMachineContext(BuildMachineContext context)
{
    registry().context = std::move(context);
}

} // namespace vosk::ProjectBuildMachines
