#pragma once

#include "Core/Shell/CommandWriteRoots.h"
#include "Core/Shell/ProtectedEntries.h"
#include "Core/Shell/ResolvedRoots.h"
#include "Core/Shell/ShellProcess.h"
#include "Storage/FolderResolution.h"
#include "Foundation/FileDescriptor.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// Agent commands run inside bubblewrap: they read everything, write only in
// the chat's folders and the temporary ones (never into an existing ".git",
// ".codex", ".agents" or ".aws" there, nor into the app's own data and
// settings), reach no session services and no Unix socket of the host and,
// without the network, no socket at all. A command that cannot be confined never runs unconfined instead.
namespace vosk::ShellSessions {

// A descriptor that the spawn puts at `childNumber` in the new process
// (dup2 after the standard ones, then close everything above the highest).
// The numbers run 3, 4, ... in the order of `SandboxedCommand::inherited`.
struct InheritedDescriptor {
    duzudevi::FileDescriptor descriptor;
    int childNumber = -1;
};

// A command wrapped for bubblewrap, ready to spawn. Close `inherited` once
// the process is spawned (the child holds its own copies); hand
// `statusReader` to `sandboxStarted` once the process has ended, and keep
// `writeRootsHold` until it is reaped.
struct SandboxedCommand {
    QString program; // bwrap's absolute path
    QStringList arguments; // the whole argument vector, "bwrap" first
    // What bwrap starts with: never a loader variable, nor a variable only
    // the command is given (see SandboxRequest).
    ShellProcess::Environment environment;
    std::vector<InheritedDescriptor> inherited;
    duzudevi::FileDescriptor statusReader; // close-on-exec; read from its start
    // Its chat folders on record, taken before the protected entries were looked for.
    std::shared_ptr<CommandWriteRoots::Hold> writeRootsHold;
};

struct SandboxRequest {
    QStringList commandArguments; // for the bash tool "/bin/bash", "-c", the script
    // The app's own environment for commands. bwrap starts with it less the
    // loader's variables (LoaderVariables.h): bwrap runs unconfined, so those
    // reach the command by "--setenv" only, once the sandbox holds it.
    ShellProcess::Environment environment;
    // Set over it for the command alone, by "--setenv" (a launch file's
    // variables): bwrap never starts with them.
    ShellProcess::Environment commandVariables;
    QStringList chatFolders; // the chat's project, used folders and scratchpad
    // Where chat folders led when they became the chat's; a folder without a
    // record is held to where it led when commands first used it.
    std::vector<duzudevi::FolderResolution> folderResolutions;
    bool networkAllowed = false;
    // Folders that stay read-only even inside a writable root (the app's
    // data and settings); roots inside them are writable again.
    QStringList appFolders = appOwnFolders();
    QString bwrapProgram = bubblewrapProgram(); // empty when bubblewrap is not installed
    // Where the roots led when commands first used them.
    ResolvedRoots* resolvedRoots = &ResolvedRoots::shared();
    // Where confined commands write, and where repositories are being made.
    CommandWriteRoots* writeRoots = CommandWriteRoots::shared().get();
    ProtectedEntryScanLimits scanLimits;

    static QStringList appOwnFolders();
    static QString bubblewrapProgram();
};

// Either the command to spawn or the refusal text for the model (nothing
// was started).
struct SandboxPreparation {
    std::optional<SandboxedCommand> command;
    QString refusal;
};

// Walks the chat's folders for protected entries (up to 200 ms, see
// ProtectedEntries.h): call it off the main thread. A root that now leads
// elsewhere than when commands first used it, or through a link, refuses the
// command (see ResolvedRoots.h), and so does a repository being made in one
// of the chat's folders (see CommandWriteRoots.h).
SandboxPreparation prepareSandboxedCommand(const SandboxRequest& request);

// After the process ended: whether bubblewrap got as far as starting the
// command. When it did not, the command never ran and the output holds
// bubblewrap's complaint (see `sandboxRefusalFromOutput`).
bool sandboxStarted(int statusReader);

// "The command could not be confined, so it did not run: " and the reason.
QString sandboxRefusal(const QString& reason);
// The refusal for a sandbox that never started, from bubblewrap's output.
QString sandboxRefusalFromOutput(const QString& output);

// True when a command's output hints that the sandbox blocked something.
bool mentionsSandboxBlock(const QString& output);

} // namespace vosk::ShellSessions
