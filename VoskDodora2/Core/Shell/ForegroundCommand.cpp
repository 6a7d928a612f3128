/*
 * Runs one agent command from start to answer, as a coroutine. The command line is built first and
 * may be refused. The spawned process then feeds a shared sink while a timer and the cancellation
 * token each stand ready to stop its group. Whatever ends the command, the coroutine resumes only
 * at the process's ending and settles there, in this order, whether it was cancelled, never ran,
 * or has an ending to report.
 */
#include "Core/Shell/ForegroundCommand.h"

#include "Core/Shell/CommandEnvironment.h"
#include "Core/Shell/CommandLine.h"
#include "Core/Shell/CommandSandbox.h"
#include "Core/Shell/OnceFlag.h"
#include "Core/Shell/SandboxNote.h"
#include "Core/Shell/ShellOutputSink.h"
#include "Core/Shell/ShellReactor.h"
#include "Core/Shell/ShellSessionRegistry.h"
#include "Core/Shell/ShellTexts.h"
#include "Core/Shell/ShellToolTexts.h"
#include "Core/Shell/SpawnError.h"

#include <QCoroFuture>

namespace vosk::ShellSessions {

namespace {

// The shell's convention for a command ended by a signal: signal 15 becomes 143.
constexpr int signalExitBase = 128;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// After the timeout the command's group is stopped, unless the command's end
// claimed the flag first: whoever claims it decides whether it timed out.
void armTimeout(const std::shared_ptr<ShellProcess>& process, const std::shared_ptr<OnceFlag>& timeoutFlag, int seconds)
{
    // The timer stays armed after a command that ends early, so it holds the process only weakly
    // and does not keep it alive until the timeout.
    std::weak_ptr<ShellProcess> running = process;
    ShellReactor::shared().after(std::chrono::seconds(seconds), [running, timeoutFlag] {
        if (!timeoutFlag->claim())
            return;
        if (std::shared_ptr<ShellProcess> alive = running.lock())
            alive->terminate();
    });
}

PackToolOutcome answer(const ShellProcessEnding& ending, bool timedOut, int timeoutSeconds, const QString& output,
                       Clock::time_point started, Confinement confinement)
{
    PackToolOutcome outcome;
    // A command that catches the stop and still exits with 0 after its timeout counts as failed.
    outcome.success = ending.isCleanExit() && !timedOut;
    outcome.message = endingText(ending, timedOut, timeoutSeconds) + QStringLiteral("\n\n")
        + (output.isEmpty() ? QStringLiteral("(no output)") : trimmingTrailingLineBreaks(output))
        + QStringLiteral("\n\nRan for ") + durationText(secondsSince(started)) + '.';
    const std::optional<QString> note = sandboxNoteFor(!outcome.success, confinement, output);
    if (note)
        outcome.message += QStringLiteral("\n\n") + *note;
    outcome.analytics = {{"exit_code", exitCode(ending)},
                         {"timed_out", timedOut},
                         {"unconfined", confinement == Confinement::unconfined},
                         {"network", confinement == Confinement::network},
                         {"sandbox_hint", note.has_value()}};
    return outcome;
}

} // namespace

QString endingText(const ShellProcessEnding& ending, bool timedOut, int timeoutSeconds)
{
    // The timeout comes first because the stop itself shapes the ending: the signal or exit code
    // that followed would hide the real reason.
    if (timedOut) {
        return QStringLiteral("Timed out after ") + durationText(timeoutSeconds)
            + QStringLiteral(" and was stopped, with everything it started.");
    }
    switch (ending.kind) {
    case ShellProcessEnding::Kind::signaled:
        return QStringLiteral("Ended by signal ") + QString::number(ending.number) + QStringLiteral(" (")
            + signalName(ending.number) + QStringLiteral(").");
    case ShellProcessEnding::Kind::exited:
        return QStringLiteral("Exit code ") + QString::number(ending.number) + '.';
    case ShellProcessEnding::Kind::unreadable:
        break;
    }
    return unreadableEndingText;
}

// A command that exits with 143 by itself and one ended by signal 15 give the same number here;
// endingText tells them apart.
int exitCode(const ShellProcessEnding& ending)
{
    switch (ending.kind) {
    case ShellProcessEnding::Kind::exited:
        return ending.number;
    case ShellProcessEnding::Kind::signaled:
        return signalExitBase + ending.number;
    case ShellProcessEnding::Kind::unreadable:
        break;
    }
    return -1;
}

// The text arguments are taken by value because the coroutine goes on after its first suspension,
// when references to the caller's temporaries would dangle.
QCoro::Task<PackToolOutcome> runForeground(QString command, QString folder, duzudevi::AgentScope scope,
                                           int timeoutSeconds, Confinement confinement,
                                           duzudevi::CancellationToken cancellation)
{
    const ShellProcess::Environment environment = co_await commandEnvironment();
    std::variant<CommandLine, QString> line = commandLine(command, folder, scope, confinement, environment);
    if (const QString* refusal = std::get_if<QString>(&line))
        co_return PackToolOutcome::failure(*refusal);
    // A reference into the variant, which lives in the coroutine's frame and so lasts across the
    // wait below.
    CommandLine& program = std::get<CommandLine>(line);

    // Shared with the output callback, so the sink stays valid for as long as either side still
    // needs it.
    auto sink = std::make_shared<ShellOutputSink>();
    std::shared_ptr<ShellProcess> process;
    try {
        process = ShellProcess::spawn(program.executable, program.arguments, program.environment,
                                      [sink](QByteArrayView chunk) { sink->append(chunk); }, std::move(program.options));
    } catch (const SpawnError& error) {
        co_return PackToolOutcome::failure(couldNotStartPrefix + error.message());
    }
    program.inherited.clear();
    program.keepUntilEnd(*process);
    Registry::shared().track(process);
    auto timeoutFlag = std::make_shared<OnceFlag>();
    armTimeout(process, timeoutFlag, timeoutSeconds);

    // A cancelled call stops the group and still waits for its end.
    std::function<void()> stop = [process] { process->terminate(); };
    // Kept as a named local so that the registration lasts through the wait; a temporary would be
    // gone before the command had run.
    const duzudevi::CancellationRegistration stopOnCancel(cancellation, std::move(stop));
    QFuture<ShellProcessEnding> ended = process->ending();
    const ShellProcessEnding ending = co_await ended;
    // Claiming here settles the race with the timer. If the command ended first, this claim
    // succeeds, timedOut is false and the timer later does nothing. If the timer came first, the
    // claim fails and timedOut is true.
    const bool timedOut = !timeoutFlag->claim();
    // Checked before everything else, so a call that was cancelled answers as stopped even if it
    // also timed out or ended by itself meanwhile.
    if (cancellation.isCancelled())
        co_return PackToolOutcome::failure(stoppedText);

    const QString output = sink->text();
    // The sandbox never got to start the command: nothing ran.
    if (!program.commandRan())
        co_return PackToolOutcome::failure(sandboxRefusalFromOutput(output));
    co_return answer(ending, timedOut, timeoutSeconds, output, process->started(), confinement);
}

} // namespace vosk::ShellSessions
