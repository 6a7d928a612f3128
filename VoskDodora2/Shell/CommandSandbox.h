#pragma once

#include "Shell/Confinement.h"
#include "Shell/ShellProcess.h"

#include "Storage/AgentScope.h"

#include <QString>
#include <QStringList>

#include <variant>

namespace vosk::ShellSessions {

// A program to start, with its whole argument vector.
struct CommandLine {
    QString executable;
    QStringList arguments;
    ShellSpawnOptions options;
};

// The seam through which a command is wrapped in the sandbox: the command's
// own argument vector in, the sandbox's program, arguments and descriptors
// out, or the reason it could not be confined. It never hands the command
// back unconfined.
std::variant<CommandLine, QString> sandboxedCommand(const QStringList& command, const QStringList& chatFolders,
                                                    bool networkAllowed);

// The bash script that runs the command in the folder (never elsewhere: a
// failed change of folder exits 1 first), wrapped as the confinement says.
QString commandScript(const QString& command, const QString& folder);
std::variant<CommandLine, QString> commandLine(const QString& command, const QString& folder,
                                               const duzudevi::AgentScope& scope, Confinement confinement);

} // namespace vosk::ShellSessions
