/*
 * Lets holders of a launched process await its end, signal it or force it to stop. All of it works
 * on the shared ExitBroadcast, which this code only reads; the status is filled in elsewhere. The
 * waits look at `exited`, while signalling also looks at `reaped`, because the pid may be reused
 * before the output readers are done.
 */
#include "RADurerirEdad/Subprocess/RunningSubprocess.h"

#include "RADurerirEdad/Text/NumberText.h"

#include "Foundation/CancellableSleep.h"

#include <csignal>

namespace radureriredad {

namespace {

// Both constants state the same interval, one for sleeping and one for counting, and must be
// changed together.
constexpr std::chrono::milliseconds terminationPoll{20};
constexpr double terminationPollSeconds = 0.02;

} // namespace

RunningSubprocess::RunningSubprocess(qint32 processIdentifier, std::shared_ptr<ExitBroadcast> exit, LoggerPointer logger)
    : m_processIdentifier(processIdentifier)
    , m_exit(std::move(exit))
    , m_logger(std::move(logger))
{
}

QCoro::Task<TerminationStatus> RunningSubprocess::terminationStatus(duzudevi::CancellationToken cancellation) const
{
    // The copy lives in the coroutine's frame, so the wait does not reach through this handle
    // after suspending.
    const AsyncEvent<TerminationStatus> exited = m_exit->exited;
    co_return co_await exited.wait(std::move(cancellation));
}

QCoro::Task<std::optional<TerminationStatus>> RunningSubprocess::terminationStatus(
    double seconds, duzudevi::CancellationToken cancellation) const
{
    const AsyncEvent<TerminationStatus> exited = m_exit->exited;
    try {
        co_return co_await exited.wait(seconds, QStringLiteral("process exit"), std::move(cancellation));
    } catch (const PollTimeoutError&) {
        co_return std::nullopt;
    }
}

std::optional<TerminationStatus> RunningSubprocess::observedTerminationStatus() const { return m_exit->exited.value(); }

void RunningSubprocess::sendSignal(int signal) const
{
    // kill() reads 0 as the caller's process group and -1 as every process it may signal.
    if (m_processIdentifier <= 0 || m_exit->reaped.hasHappened() || m_exit->exited.hasHappened())
        return;
    ::kill(m_processIdentifier, signal);
}

// The handle must outlive this task, as its members are used again after the sleeps.
QCoro::Task<TerminationStatus> RunningSubprocess::terminate(int signal, double gracePeriod) const
{
    sendSignal(signal);
    const AsyncEvent<TerminationStatus> exited = m_exit->exited;
    double waited = 0;
    // A grace period of 0.05 gives three sleeps, with waited at 0.02, 0.04 and 0.06; zero or less
    // gives none. The fresh token means a caller's cancellation does not shorten the wait.
    while (!exited.hasHappened() && waited < gracePeriod) {
        co_await duzudevi::sleepFor(terminationPoll, duzudevi::CancellationToken());
        waited += terminationPollSeconds;
    }
    if (!exited.hasHappened()) {
        if (m_logger)
            m_logger->log(QStringLiteral("Process %1 didn't exit after wait for %2 seconds for sending signal %3, sending SIGKILL now.")
                              .arg(m_processIdentifier)
                              .arg(doubleText(gracePeriod))
                              .arg(signal));
        // If the process was reaped in the meantime this sends nothing, and the loop waits for
        // `exited` alone, without a time limit.
        sendSignal(SIGKILL);
        while (!exited.hasHappened())
            co_await duzudevi::sleepFor(terminationPoll, duzudevi::CancellationToken());
    }
    co_return *exited.value();
}

} // namespace radureriredad
