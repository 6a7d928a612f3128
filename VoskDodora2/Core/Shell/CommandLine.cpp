/*
 * Turns a command, its folder and a confinement into what the spawn needs: program, arguments,
 * environment and descriptors. Unconfined commands run bash directly, the others go through the
 * sandbox preparation, which may refuse. The resulting CommandLine owns the descriptors and the
 * hold on the write roots, so it must outlive the spawn, and keepUntilEnd then passes on what has
 * to last as long as the process.
 */
#include "Core/Shell/CommandLine.h"

#include "Core/Shell/ShellQuoting.h"

#include "Core/Shell/CommandSandbox.h"

#include <algorithm>

namespace vosk::ShellSessions {

namespace {

// A chat without a project root still gets its used folders and its scratchpad.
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

CommandLine fromSandboxed(SandboxedCommand sandboxed)
{
    CommandLine line;
    line.executable = sandboxed.program;
    line.arguments = sandboxed.arguments;
    line.environment = sandboxed.environment;
    // The spawn hands descriptors over as 3, 4, ... in order.
    std::sort(sandboxed.inherited.begin(), sandboxed.inherited.end(),
              [](const InheritedDescriptor& left, const InheritedDescriptor& right) { return left.childNumber < right.childNumber; });
    for (InheritedDescriptor& inherited : sandboxed.inherited) {
        // The raw number goes to the spawn while the owner moves into the line, in the same order.
        // Children numbered 4 and 3 are sorted to 3 and 4 first, so each lands on its number.
        line.options.inheritedDescriptors.push_back(inherited.descriptor.get());
        line.inherited.push_back(std::move(inherited.descriptor));
    }
    // bubblewrap's monitor leads the group; a stop lets the command's own
    // handlers run.
    line.options.leaderIsMonitor = true;
    line.sandboxStatus = std::make_shared<duzudevi::FileDescriptor>(std::move(sandboxed.statusReader));
    line.writeRootsHold = std::move(sandboxed.writeRootsHold);
    return line;
}

} // namespace

// An unconfined command has no status pipe and counts as having run.
bool CommandLine::commandRan() const
{
    return !sandboxStatus || sandboxStarted(sandboxStatus->get());
}

void CommandLine::keepUntilEnd(ShellProcess& process) const
{
    if (!sandboxStatus)
        return;
    // A closed status pipe would end the sandbox with SIGPIPE when it reports its exit.
    std::shared_ptr<duzudevi::FileDescriptor> status = sandboxStatus;
    // Released at the reaping itself, before anyone waiting for the end
    // resumes: a repository may then be made where the command wrote.
    std::shared_ptr<CommandWriteRoots::Hold> writeRoots = writeRootsHold;
    // The status is captured just to keep the pipe open with the observer; the body does not use
    // it.
    process.observeEnd([status, writeRoots](const ShellProcessEnding&) {
        if (writeRoots)
            writeRoots->release();
    });
}

// A failed cd exits with 1 before the command runs, and the -- lets a folder name begin with a
// dash. The line break before exit keeps a comment at the command's end from swallowing it.
QString commandScript(const QString& command, const QString& folder)
{
    return QStringLiteral("cd -- ") + ShellQuoting::quoted(folder) + QStringLiteral(" || exit 1\n") + command
        + QStringLiteral("\nexit $?");
}

std::variant<CommandLine, QString> commandLine(const QString& command, const QString& folder,
                                               const duzudevi::AgentScope& scope, Confinement confinement,
                                               const ShellProcess::Environment& environment,
                                               const ShellProcess::Environment& commandVariables)
{
    const QString script = commandScript(command, folder);
    if (confinement == Confinement::unconfined) {
        CommandLine line;
        line.executable = QStringLiteral("/bin/bash");
        line.arguments = {QStringLiteral("bash"), QStringLiteral("-c"), script};
        line.environment = environment;
        // Inserted last, so a command variable replaces an inherited one of the same name.
        line.environment.insert(commandVariables);
        return line;
    }
    SandboxRequest request;
    request.commandArguments = {QStringLiteral("/bin/bash"), QStringLiteral("-c"), script};
    request.environment = environment;
    request.commandVariables = commandVariables;
    request.chatFolders = chatFolders(scope);
    request.folderResolutions = scope.folderResolutions();
    request.networkAllowed = confinement == Confinement::network;
    SandboxPreparation prepared = prepareSandboxedCommand(request);
    // Without a command the refusal text is returned in its place, for the caller to show.
    if (!prepared.command)
        return prepared.refusal;
    return fromSandboxed(std::move(*prepared.command));
}

} // namespace vosk::ShellSessions
