#pragma once

#include "Core/Shell/CommandWriteRoots.h"
#include "Core/Shell/Confinement.h"
#include "Core/Shell/ShellProcess.h"

#include "Storage/AgentScope.h"
#include "Foundation/FileDescriptor.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <variant>
#include <vector>

namespace vosk::ShellSessions {

// A program ready to start, with what the sandbox needs beside it.
struct CommandLine {
    QString executable;
    QStringList arguments;
    // The program's whole environment: for a sandboxed command, bwrap's own.
    ShellProcess::Environment environment;
    ShellSpawnOptions options;
    // The descriptors behind options.inheritedDescriptors: close them once
    // the program has started.
    std::vector<duzudevi::FileDescriptor> inherited;
    // The sandbox's start status, read once the program has ended; none for
    // an unconfined command. The sandbox writes its exit status there at
    // its end, so it stays open while the program runs (keepUntilEnd).
    std::shared_ptr<duzudevi::FileDescriptor> sandboxStatus;
    // A sandboxed command's chat folders on record (see CommandWriteRoots).
    std::shared_ptr<CommandWriteRoots::Hold> writeRootsHold;

    // Keeps what the program still needs open until it has ended, and its
    // chat folders on record until it is reaped.
    void keepUntilEnd(ShellProcess& process) const;

    // After the end: whether the command itself ran (always for an
    // unconfined one; for a sandboxed one, when the sandbox got to start it).
    bool commandRan() const;
};

// The bash script that runs the command in the folder, never elsewhere: a
// failed change of folder exits 1 before the command.
QString commandScript(const QString& command, const QString& folder);
// The command as bash runs it, in the sandbox unless unconfined, with the
// environment for commands and `commandVariables` over it (those set only
// inside the sandbox; see SandboxRequest); or the refusal text when it cannot
// be confined (it is never run unconfined instead).
std::variant<CommandLine, QString> commandLine(const QString& command, const QString& folder,
                                               const duzudevi::AgentScope& scope, Confinement confinement,
                                               const ShellProcess::Environment& environment,
                                               const ShellProcess::Environment& commandVariables = {});

} // namespace vosk::ShellSessions
