#pragma once

#include "Core/Build/ProjectSnapshot.h"
#include "Core/BuildMachines/BuildJobOutcome.h"
#include "Core/BuildMachines/BuildMachineContext.h"
#include "Core/BuildMachines/ProjectBuildMachine.h"
#include "Foundation/CancellationToken.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <memory>

namespace vosk {
struct BuildLayout;
}

// The remote machines that build a project's iOS apps, one for each project
// root: a machine that served some folders goes on serving when folders are
// added, and is let go (its instance deleted in the background) when one of
// them is dropped. Main thread only.
namespace vosk::ProjectBuildMachines {

struct Command {
    QString commandLine;
    // Below the layout's top folder.
    QString workingDirectory;
    // "KEY=VALUE" entries.
    QStringList environment;
    int timeoutSeconds = 600;
};

// The machine for the layout's root.
std::shared_ptr<ProjectBuildMachine> machine(const BuildLayout& layout);

// The layout's files, read on a worker so that a large project never holds
// up the caller's thread.
QCoro::Task<ProjectSnapshot> snapshotOf(BuildLayout layout);

// Runs the command on the root's machine, in its queue, after sending the
// snapshot's files when one is given. Never throws: failures are outcomes.
QCoro::Task<BuildJobOutcome> runCommand(BuildLayout layout, Command command, std::optional<ProjectSnapshot> snapshot,
                                        duzudevi::CancellationToken cancellation);

// The same on a machine whose job already has its turn.
QCoro::Task<BuildJobOutcome> runOnMachine(std::shared_ptr<ProjectBuildMachine> machine, std::optional<ProjectSnapshot> snapshot,
                                          Command command, duzudevi::CancellationToken cancellation);

// Drops the machine kept for the project folder and releases its remote
// instance, for a project whose folder changed shape. Never throws.
QCoro::Task<> remove(QString projectFolder);

// The waits and clock of machines made from now on (tests).
void setMachineContext(BuildMachineContext context);

} // namespace vosk::ProjectBuildMachines
