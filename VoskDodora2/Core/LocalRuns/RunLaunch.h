#pragma once

#include "Core/LocalRuns/LaunchCommand.h"
#include "Core/LocalRuns/RunClock.h"
#include "Core/LocalRuns/RunEntry.h"
#include "Core/LocalRuns/RunOutcome.h"
#include "Core/Shell/ShellProcess.h"
#include "Storage/AgentScope.h"

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

// Starts a repository's launch command in the shell's sandbox with the
// network (it writes only in the chat's folders and the temporary ones) on a
// free port, and waits until it listens. Main thread; the port search and
// the polls run off it.
namespace vosk::RunLaunch {

struct Context {
    // The chat's folders, which the command may write in.
    duzudevi::AgentScope scope;
    RunClock clock;
    // Called once the process runs, before the wait.
    std::function<void(std::shared_ptr<ShellProcess>)> onSpawned;
};

// The port the command runs on, and its command line and address there.
struct PortChoice {
    QString commandLine;
    std::optional<quint16> port;
    std::optional<QUrl> url;

    bool operator==(const PortChoice&) const = default;
};

// Up, failed or stopped (when the entry's stop began meanwhile); the entry
// gets its process and, once up, its address.
QCoro::Task<RunOutcome> launch(LaunchCommand command, std::shared_ptr<RunEntry> entry, Context context);

// The command's port moved to `freePort` when the declared one is taken.
PortChoice choosePort(const LaunchCommand& command, quint16 freePort);
// The launch file's variables with BROWSER "none" and PORT the run's port
// when it has one: set over the environment for commands for the command
// alone, inside the sandbox, never for the sandbox program.
ShellProcess::Environment commandVariables(const LaunchCommand& command, std::optional<quint16> port);

} // namespace vosk::RunLaunch
