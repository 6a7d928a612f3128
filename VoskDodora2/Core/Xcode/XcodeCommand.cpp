/*
 * Starts tools as child processes, gathers their output through a handler, and waits in a
 * coroutine for the ending, which becomes a status and a text. The Xcode entry point builds the
 * xcrun command line and environment, then hands over to the general runner, which adds tracking,
 * the time limit and the callbacks. The lookup variant spawns directly, with none of those. The
 * output buffer is held by shared pointer, because the read handler and the waiting coroutine both
 * need it.
 */
#include "Core/Xcode/XcodeCommand.h"

#include "Foundation/DeadlineTimer.h"
#include "Core/Shell/ShellEnvironment.h"
#include "Core/Shell/ShellOutputSink.h"
#include "Core/Shell/ShellQuoting.h"
#include "Core/Shell/ShellSessionRegistry.h"
#include "Core/Shell/SpawnError.h"
#include "Core/Xcode/HostToolPaths.h"

#include <QCoroFuture>
#include <QFileInfo>

#include <memory>

namespace vosk::XcodeCommand {

void WholeOutput::append(QByteArrayView chunk)
{
    std::scoped_lock lock(m_mutex);
    m_data.append(chunk);
}

QString WholeOutput::text() const
{
    std::scoped_lock lock(m_mutex);
    return QString::fromUtf8(m_data);
}

int statusOf(const ShellProcessEnding& ending)
{
    switch (ending.kind) {
    case ShellProcessEnding::Kind::exited:
        return ending.number;
    case ShellProcessEnding::Kind::signaled:
        // The shell's own convention: a tool ended by signal 15 gives 143.
        return 128 + ending.number;
    case ShellProcessEnding::Kind::unreadable:
        break;
    }
    // An unreadable ending shares -1 with a failed start, but the output is then whatever the tool
    // wrote.
    return -1;
}

// The tool's output goes whole into one buffer or as head and tail into a
// sink; the callback, when there is one, sees each chunk decoded alone.
// Named outside an anonymous namespace: a coroutine's frame holds it.
struct CommandOutput {
    // Set before the process starts and left alone afterwards, so the handler reads it without a
    // lock.
    bool whole = false;
    WholeOutput wholeOutput;
    ShellOutputSink sink;
    OutputCallback onOutput;

    void collect(QByteArrayView chunk)
    {
        if (whole)
            wholeOutput.append(chunk);
        else
            sink.append(chunk);
        // A character split between two chunks reaches the callback broken, even when the whole
        // buffer later decodes it correctly.
        if (onOutput)
            onOutput(QString::fromUtf8(chunk));
    }

    QString text() const { return whole ? wholeOutput.text() : sink.text(); }
};

QCoro::Task<Result> runProgram(QString program, QStringList arguments, ShellProcess::Environment environment,
                               bool wholeOutput, std::optional<std::chrono::milliseconds> timeLimit,
                               OutputCallback onOutput, ShellSpawnOptions options, StartCallback onStarted)
{
    auto output = std::make_shared<CommandOutput>();
    // Both fields are filled in before the spawn, since the handler may run on the reading thread
    // as soon as the process exists.
    output->whole = wholeOutput;
    output->onOutput = std::move(onOutput);
    std::shared_ptr<ShellProcess> process;
    try {
        process = ShellProcess::spawn(program, arguments, environment,
                                      [output](QByteArrayView chunk) { output->collect(chunk); }, std::move(options));
    } catch (const SpawnError& error) {
        // Nothing was started, so nothing is tracked and the start callback is not called.
        co_return Result{-1, error.message()};
    }
    ShellSessions::Registry::shared().track(process);
    if (onStarted)
        onStarted(process);
    duzudevi::DeadlineTimer limit;
    if (timeLimit) {
        // Expiry only asks the process to end. The coroutine goes on waiting for the real ending,
        // so a timeout has no status of its own and the output gathered so far is still returned.
        QObject::connect(&limit, &duzudevi::DeadlineTimer::expired, [process] { process->terminate(); });
        limit.start(*timeLimit);
    }
    const QFuture<ShellProcessEnding> ended = process->ending();
    const ShellProcessEnding ending = co_await ended;
    limit.stop();
    co_return Result{statusOf(ending), output->text()};
}

QCoro::Task<Result> run(QStringList arguments, QString developerDirectory, bool wholeOutput,
                        std::optional<std::chrono::milliseconds> timeLimit, OutputCallback onOutput,
                        StartCallback onStarted)
{
    const ShellEnvironment::Loaded loaded = co_await ShellEnvironment::current();
    ShellProcess::Environment environment = loaded.environment;
    // Replaces a value inherited from the login shell, so the tool uses the Xcode the caller
    // chose.
    environment.insert(QStringLiteral("DEVELOPER_DIR"), developerDirectory);
    const HostToolPaths tools = HostToolPaths::current();
    QString program = tools.xcrun;
    QStringList argv{QStringLiteral("xcrun")};
    if (wholeOutput) {
        // Only standard output reaches the JSON readers: the shell sends
        // the tool's warnings on standard error to the null device.
        program = tools.bash;
        // With -c, the word after the script becomes $0, so the last "bash" fills that place;
        // without it "simctl" would be swallowed and "$@" would start at "list". The exec makes
        // xcrun take over the shell's process, so its exit code and signals are seen directly.
        argv = QStringList{QStringLiteral("bash"), QStringLiteral("-c"),
                           QStringLiteral("exec ") + ShellQuoting::word(tools.xcrun) + QStringLiteral(" \"$@\" 2>/dev/null"),
                           QStringLiteral("bash")};
    }
    argv.append(arguments);
    const ShellSpawnOptions ownGroup;
    co_return co_await runProgram(program, argv, environment, wholeOutput, timeLimit, std::move(onOutput), ownGroup,
                                  std::move(onStarted));
}

QCoro::Task<std::optional<QString>> plainOutput(QString program, QStringList arguments,
                                                ShellProcess::Environment environment)
{
    arguments.prepend(QFileInfo(program).fileName());
    auto sink = std::make_shared<ShellOutputSink>();
    std::shared_ptr<ShellProcess> process;
    try {
        process = ShellProcess::spawn(program, arguments, environment, [sink](QByteArrayView chunk) { sink->append(chunk); });
    } catch (const SpawnError&) {
        co_return std::nullopt;
    }
    const QFuture<ShellProcessEnding> ended = process->ending();
    const ShellProcessEnding ending = co_await ended;
    // A non-zero exit, a signal and a failed start all look alike to the caller. A clean exit that
    // printed nothing still gives a text, an empty one.
    if (!ending.isCleanExit())
        co_return std::nullopt;
    co_return sink->text();
}

} // namespace vosk::XcodeCommand
