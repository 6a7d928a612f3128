#pragma once

#include "Core/BuildMachines/BuildJobOutcome.h"
#include "Foundation/CancellationToken.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

namespace vosk {
struct BuildLayout;
}

// The remote machines that build a project's iOS apps, one for each project
// root, jobs queued one after another. Not part of the application yet: no
// machine is set up, so a command does not run and the outcome says why.
namespace vosk::ProjectBuildMachines {

struct Command {
    QString commandLine;
    // Below the layout's top folder.
    QString workingDirectory;
    // "KEY=VALUE" entries.
    QStringList environment;
    int timeoutSeconds = 600;
    // Send the project's files first.
    bool sendSnapshot = true;
};

QCoro::Task<BuildJobOutcome> runCommand(BuildLayout layout, Command command, duzudevi::CancellationToken cancellation);

// Drops the machine kept for the project folder and releases its remote
// instance, for a project whose folder changed shape. Never throws.
QCoro::Task<> remove(QString projectFolder);

} // namespace vosk::ProjectBuildMachines
