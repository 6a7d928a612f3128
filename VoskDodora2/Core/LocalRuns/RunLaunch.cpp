/*
 * Takes a launch command from port choice to a listening process and reports the result as a
 * RunOutcome. The launch coroutine gathers the environment, lets choosePort settle the command
 * line, spawns it in the sandbox and then waits for readiness. The shared RunEntry links it to the
 * rest of the program: its sink collects output, its process and address are filled in along the
 * way, and its isStopping flag is read again after waits, since a stop can begin while the
 * coroutine is suspended.
 */
#include "Core/LocalRuns/RunLaunch.h"

#include "Core/LocalRuns/PortProbes.h"
#include "Core/LocalRuns/RunPageAddress.h"
#include "Core/LocalRuns/RunReadiness.h"
#include "Core/Shell/CommandEnvironment.h"
#include "Core/Shell/CommandLine.h"
#include "Core/Shell/CommandSandbox.h"
#include "Core/Shell/ShellSessionRegistry.h"
#include "Core/Shell/SpawnError.h"
#include "Foundation/BackgroundWork.h"

#include <QCoroFuture>

namespace vosk::RunLaunch {

namespace {

const QString couldNotBeStarted = QStringLiteral("could not be started: ");

RunOutcome failed(const RunEntry& entry, const QString& reason)
{
    // The output is copied at the moment of this call, so anything the failure should show must
    // already be in the sink.
    return {RunOutcome::Failed{
        RunFailure{entry.repositoryName, entry.what, reason, false, entry.sink->text(), std::nullopt, std::nullopt}}};
}

// Taking a port another program serves on would report that program's
// server as this run.
QString noFreePortReason(quint16 declared)
{
    return QStringLiteral("found no free port from ") + QString::number(declared) + QStringLiteral(" to ")
        + QString::number(PortProbes::lastSearchedPort(declared));
}

// The launch file's page only where this run serves it: checked again here,
// since the address is what the hidden page and the chat's browser load.
QUrl addressOf(const PortChoice& choice, quint16 listening)
{
    if (choice.port && choice.url && listening == *choice.port && RunPageAddress::isServedOn(*choice.url, listening))
        return *choice.url;
    return QUrl(QStringLiteral("http://localhost:") + QString::number(listening) + u'/');
}

} // namespace

PortChoice choosePort(const LaunchCommand& command, quint16 freePort)
{
    if (!command.port)
        return {command.command, std::nullopt, std::nullopt};
    if (freePort == *command.port)
        return {command.command, freePort, command.url};
    // If 3000 is declared but 3001 is free, the command text is rewritten to 3001. The declared
    // page is dropped with the old port, so addressOf falls back to the root page.
    return {LaunchCommand::replacingPort(command.command, *command.port, freePort), freePort, std::nullopt};
}

ShellProcess::Environment commandVariables(const LaunchCommand& command, std::optional<quint16> port)
{
    ShellProcess::Environment variables = command.environment;
    // Inserted after the launch file's variables are copied, so these values win over entries of
    // the same name.
    variables.insert(QStringLiteral("BROWSER"), QStringLiteral("none"));
    if (port)
        variables.insert(QStringLiteral("PORT"), QString::number(*port));
    return variables;
}

QCoro::Task<RunOutcome> launch(LaunchCommand command, std::shared_ptr<RunEntry> entry, Context context)
{
    const ShellProcess::Environment forCommands = co_await ShellSessions::commandEnvironment();
    PortChoice choice{command.command, std::nullopt, std::nullopt};
    if (command.port) {
        const quint16 declared = *command.port;
        // The port is captured by value because the search runs on another thread while this
        // coroutine is suspended.
        std::function<std::optional<quint16>()> search = [declared] { return PortProbes::freePort(declared); };
        const std::optional<quint16> free = co_await duzudevi::runInBackground(std::move(search));
        if (!free)
            co_return failed(*entry, noFreePortReason(declared));
        choice = choosePort(command, *free);
    }
    // A stop during the awaits above had no process to end, so it is honoured here by spawning
    // nothing. No suspension follows until the process is stored in the entry.
    if (entry->isStopping)
        co_return RunOutcome{RunOutcome::Stopped{}};

    std::variant<ShellSessions::CommandLine, QString> line
        = ShellSessions::commandLine(choice.commandLine, command.directory, context.scope,
                                     ShellSessions::Confinement::network, forCommands,
                                     commandVariables(command, choice.port));
    if (const QString* refusal = std::get_if<QString>(&line))
        co_return failed(*entry, couldNotBeStarted + *refusal);
    ShellSessions::CommandLine& program = std::get<ShellSessions::CommandLine>(line);
    std::shared_ptr<ShellOutputSink> sink = entry->sink;
    // The handler shares ownership of the sink, so output arriving after the entry is gone still
    // has somewhere to go.
    ShellProcess::OutputHandler onOutput = [sink](QByteArrayView chunk) { sink->append(chunk); };
    std::shared_ptr<ShellProcess> process;
    try {
        process = ShellProcess::spawn(program.executable, program.arguments, program.environment, std::move(onOutput),
                                      std::move(program.options));
    } catch (const SpawnError& error) {
        co_return failed(*entry, couldNotBeStarted + error.message());
    }
    program.inherited.clear();
    program.keepUntilEnd(*process);
    ShellSessions::Registry::shared().track(process);
    // Stored before the callback and the wait, so whoever looks at the entry during either finds
    // the process.
    entry->process = process;
    if (context.onSpawned)
        context.onSpawned(process);

    const RunReadiness readiness = co_await RunReadiness::wait(process, choice.port, context.clock);
    // The stop that set the flag ends the process.
    if (entry->isStopping)
        co_return RunOutcome{RunOutcome::Stopped{}};
    if (const auto* listening = std::get_if<RunReadiness::Listening>(&readiness.value)) {
        // Uses the port the process was found listening on, which may differ from the chosen one.
        const QUrl address = addressOf(choice, listening->port);
        entry->url = address;
        co_return RunOutcome{RunUp{address, entry->what, false, false, entry->sink->truncated()}};
    }
    if (std::holds_alternative<RunReadiness::TimedOut>(readiness.value)) {
        // What it printed before the stop belongs in the failure the person
        // reads; it is all in once the process has ended.
        process->terminate();
        QFuture<ShellProcessEnding> ended = process->ending();
        co_await ended;
    } else if (!program.commandRan())
        co_return failed(*entry, couldNotBeStarted + ShellSessions::sandboxRefusalFromOutput(sink->text()));
    // Reached after a timeout, or when the command did run but ended without listening. A command
    // that never ran has already returned above with the sandbox's refusal.
    co_return failed(*entry, RunReadiness::failureReason(readiness));
}

} // namespace vosk::RunLaunch
