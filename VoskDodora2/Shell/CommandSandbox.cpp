#include "Shell/CommandSandbox.h"

namespace vosk::ShellSessions {

namespace {

QStringList chatFolders(const duzudevi::AgentScope& scope)
{
    QStringList folders;
    if (scope.root())
        folders.append(*scope.root());
    folders.append(scope.usedFolders());
    if (scope.scratchpad())
        folders.append(*scope.scratchpad());
    return folders;
}

} // namespace

std::variant<CommandLine, QString> sandboxedCommand(const QStringList&, const QStringList&, bool)
{
    // The sandbox is not part of the application yet: nothing runs confined.
    return QStringLiteral("the sandbox is not available in this build.");
}

QString commandScript(const QString& command, const QString& folder)
{
    QString quoted = folder;
    quoted.replace(QStringLiteral("'"), QStringLiteral("'\\''"));
    return QStringLiteral("cd -- '") + quoted + QStringLiteral("' || exit 1\n") + command + QStringLiteral("\nexit $?");
}

std::variant<CommandLine, QString> commandLine(const QString& command, const QString& folder,
                                               const duzudevi::AgentScope& scope, Confinement confinement)
{
    const QString script = commandScript(command, folder);
    if (confinement == Confinement::unconfined)
        return CommandLine{QStringLiteral("/bin/bash"), {QStringLiteral("bash"), QStringLiteral("-c"), script}, {}};
    return sandboxedCommand({QStringLiteral("/bin/bash"), QStringLiteral("-c"), script}, chatFolders(scope),
                            confinement == Confinement::network);
}

} // namespace vosk::ShellSessions
