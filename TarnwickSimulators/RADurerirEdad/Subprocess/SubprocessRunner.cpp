/*
 * Runs a child to its end and turns the ending into a CompletedSubprocess or an exception. Both
 * run and stream launch first, wait for the announced exit, let judge apply the exit policy and
 * only then collect standard error. They differ in standard output: run collects it after the
 * exit, while stream takes the pipe's read end right after the launch and feeds a consumer as data
 * arrives. PipeReader does the blocking reads on its own queue, so the awaiting thread stays free.
 */
#include "RADurerirEdad/Subprocess/SubprocessRunner.h"

#include "RADurerirEdad/Subprocess/SubprocessError.h"

#include "Foundation/SerialQueue.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace radureriredad {

namespace {

// A timed-out tool gets this long between SIGTERM and SIGKILL.
constexpr double timedOutToolGrace = 1.0;

// Calls finish only for the capturing kind, whose value is always a QString; std::get would throw
// for an output that yields something else.
std::optional<QString> capturedErrorMessage(const SubprocessOutput& error, const std::function<OutputValue()>& finish)
{
    if (error.kind != SubprocessOutput::Kind::loggerCapturingErrorMessage)
        return std::nullopt;
    return std::get<QString>(finish());
}

// Must run after the exit was announced, since a refusal reads the captured error text from the
// buffer. An accepted status leaves finishError uncalled.
void judge(const Subprocess& subprocess, const ExitPolicy& policy, const TerminationStatus& status, qint32 pid,
           const SubprocessOutput& error, const std::function<OutputValue()>& finishError)
{
    if (!policy.accepts(status))
        throw SubprocessError::unacceptableTermination(status, policy, subprocess.executable, pid,
                                                       capturedErrorMessage(error, finishError));
}

// Reads the pipe's read end on a queue of its own; closes it when released.
class PipeReader {
public:
    // Takes ownership of the descriptor, so the caller must not close it as well.
    explicit PipeReader(int descriptor)
        : m_descriptor(descriptor)
        , m_queue(QStringLiteral("radureriredad.subprocess-stream"))
    {
    }
    ~PipeReader() { ::close(m_descriptor); }
    PipeReader(const PipeReader&) = delete;
    PipeReader& operator=(const PipeReader&) = delete;

    // An empty chunk is the end of the stream.
    QCoro::Task<QByteArray> read(qsizetype chunkSize)
    {
        // The closure holds the descriptor and size by value, with no reference to this object.
        // chunkSize must be positive: a read of 0 bytes returns 0, which would look like the end
        // of the stream.
        std::function<QByteArray()> readChunk = chunkReader(m_descriptor, chunkSize);
        co_return co_await m_queue.run(readChunk);
    }

private:
    static std::function<QByteArray()> chunkReader(int descriptor, qsizetype chunkSize)
    {
        return [descriptor, chunkSize] { return readOnce(descriptor, chunkSize); };
    }

    static QByteArray readOnce(int descriptor, qsizetype chunkSize)
    {
        QByteArray chunk(chunkSize, Qt::Uninitialized);
        ssize_t count = 0;
        // A signal can interrupt the read before any byte arrives; that is no failure, so it is
        // tried again.
        do {
            count = ::read(descriptor, chunk.data(), chunk.size());
        } while (count < 0 && errno == EINTR);
        if (count < 0)
            throw SubprocessError::outputUnavailable(QStringLiteral("pipe"), errnoText(errno));
        // Cuts off the uninitialized rest: with a chunkSize of 4096 and 100 bytes read, 100
        // remain. A count of 0 leaves the empty chunk that marks the end.
        chunk.truncate(count);
        return chunk;
    }

    int m_descriptor;
    duzudevi::SerialQueue m_queue;
};

// Works only while the returned registration is kept. Ending the process is what frees a blocked
// read: once no process holds the write end, the read returns an empty chunk.
duzudevi::CancellationRegistration terminateWhenCancelled(const duzudevi::CancellationToken& cancellation,
                                                         const RunningSubprocess& running, double gracePeriod)
{
    return duzudevi::CancellationRegistration(cancellation, [running, gracePeriod] {
        // Posted to the thread that owns the process's reaper, never run here.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [running, gracePeriod] {
            running.terminate(SIGTERM, gracePeriod);
        }, Qt::QueuedConnection);
    });
}

} // namespace

// For a file output this is the file's path, not its contents. Outputs that yield no text give an
// empty string.
QString CompletedSubprocess::outputText() const
{
    return std::holds_alternative<QString>(standardOutput) ? std::get<QString>(standardOutput) : QString();
}

QString CompletedSubprocess::errorText() const
{
    return std::holds_alternative<QString>(standardError) ? std::get<QString>(standardError) : QString();
}

QByteArray CompletedSubprocess::outputData() const
{
    return std::holds_alternative<QByteArray>(standardOutput) ? std::get<QByteArray>(standardOutput) : QByteArray();
}

// An unknown status counts as a failure too. The function is called only on failure and must
// return a non-null pointer, as std::rethrow_exception requires.
void CompletedSubprocess::checkExitedCleanly(const std::function<std::exception_ptr()>& error) const
{
    if (terminationStatus != TerminationStatus::exited(0))
        std::rethrow_exception(error());
}

// Signal 9 throws a ProcessTerminationError, and exit code 3 calls the function with 3. An unknown
// status carries the value 0, so the function can also be called with 0.
void CompletedSubprocess::checkExitedCleanly(const std::function<std::exception_ptr(qint32)>& errorForCode) const
{
    if (terminationStatus.kind == TerminationStatus::Kind::signalled) {
        const QString name = Subprocess{executable, {}, {}, {}}.displayName();
        throw ProcessTerminationError::exitedWithSignal(processIdentifier, name, terminationStatus.value);
    }
    if (terminationStatus != TerminationStatus::exited(0))
        std::rethrow_exception(errorForCode(terminationStatus.value));
}

QCoro::Task<CompletedSubprocess> run(Subprocess subprocess, const SubprocessLauncher* launcher, SubprocessOutput output,
                                     SubprocessOutput error, SubprocessInput input, ExitPolicy exitPolicy,
                                     std::optional<double> timeout, LoggerPointer logger,
                                     duzudevi::CancellationToken cancellation)
{
    const LaunchedSubprocess launched = launchSubprocess(subprocess, *launcher, output, error, input, logger);
    const RunningSubprocess running = launched.running;
    TerminationStatus status;
    if (!timeout) {
        status = co_await running.terminationStatus(cancellation);
    } else {
        const std::optional<TerminationStatus> ended = co_await running.terminationStatus(*timeout, cancellation);
        if (!ended) {
            // Awaited before the throw, so the caller gets the error only after the termination
            // has been carried through.
            co_await running.terminate(SIGTERM, timedOutToolGrace);
            throw SubprocessError::timedOut(*timeout, subprocess.executable, running.processIdentifier());
        }
        status = *ended;
    }
    // Judged before the outputs are collected, so a refused ending throws without building the
    // values below.
    judge(subprocess, exitPolicy, status, running.processIdentifier(), error, launched.finishError);
    const OutputValue outputValue = launched.finishOutput();
    const OutputValue errorValue = launched.finishError();
    co_return CompletedSubprocess{subprocess.executable, running.processIdentifier(), status, outputValue, errorValue};
}

// Text that is not valid UTF-8 comes back as an empty string, because the string output does not
// replace invalid bytes.
QCoro::Task<CompletedSubprocess> runForText(Subprocess subprocess, const SubprocessLauncher* launcher,
                                            SubprocessInput input, ExitPolicy exitPolicy,
                                            std::optional<double> timeout, LoggerPointer logger,
                                            duzudevi::CancellationToken cancellation)
{
    co_return co_await run(std::move(subprocess), launcher, SubprocessOutput::string(), SubprocessOutput::string(),
                           std::move(input), std::move(exitPolicy), timeout, std::move(logger), std::move(cancellation));
}

QCoro::Task<CompletedSubprocess> stream(Subprocess subprocess, const SubprocessLauncher* launcher,
                                        SubprocessOutput error, SubprocessInput input, ExitPolicy exitPolicy,
                                        qsizetype chunkSize, double gracePeriod, LoggerPointer logger,
                                        std::function<QCoro::Task<>(QByteArray)> consumer,
                                        duzudevi::CancellationToken cancellation)
{
    const LaunchedSubprocess launched =
        launchSubprocess(subprocess, *launcher, SubprocessOutput::pipe(), error, input, logger);
    const RunningSubprocess running = launched.running;
    // A pipe's finish function yields the read end and may be called before the exit; from here on
    // the reader owns that descriptor.
    PipeReader reader(std::get<int>(launched.finishOutput()));
    // Holds the exception past the handler, since co_await is not allowed inside a catch block and
    // the termination has to be awaited.
    std::exception_ptr failure;
    {
        const duzudevi::CancellationRegistration stopOnCancel = terminateWhenCancelled(cancellation, running, gracePeriod);
        try {
            while (true) {
                const QByteArray chunk = co_await reader.read(chunkSize);
                if (chunk.isEmpty()) {
                    // A cancelled process also ends its stream, so without this check a
                    // cancellation would be judged as an ordinary ending.
                    cancellation.throwIfCancelled();
                    break;
                }
                // The next read waits for the consumer. A slow one lets the pipe fill up, which in
                // turn blocks the child's writes.
                co_await consumer(chunk);
            }
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (failure) {
        co_await running.terminate(SIGTERM, gracePeriod);
        std::rethrow_exception(failure);
    }
    // The end of the stream is not the end of the process, which may close its output and run on.
    // This wait does not use the caller's token.
    const TerminationStatus status = co_await running.terminationStatus(duzudevi::CancellationToken());
    judge(subprocess, exitPolicy, status, running.processIdentifier(), error, launched.finishError);
    const OutputValue errorValue = launched.finishError();
    // The chunks were handed over and not kept, so outputText and outputData are empty for a
    // streamed process.
    co_return CompletedSubprocess{subprocess.executable, running.processIdentifier(), status, Happened(), errorValue};
}

} // namespace radureriredad
