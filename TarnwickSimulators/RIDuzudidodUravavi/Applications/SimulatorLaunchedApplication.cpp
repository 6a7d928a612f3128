/*
 * Follows a launched app from its start to the end of its process and lets callers wait for that
 * end or force it. The constructor starts a detached coroutine that waits on a pidfd, marks the
 * app as exited, finishes its outputs and then announces that termination is complete.
 * waitForTermination() and terminate() both wait for that last event. They share a
 * TerminationState with the watch through a shared_ptr, so the watch can outlive the handle, and a
 * flag in it tells a forced end from a natural one.
 */
#include "RIDuzudidodUravavi/Applications/SimulatorLaunchedApplication.h"

#include "RIDuzudidodUravavi/Simulator/Simulator.h"

#include <QSocketNotifier>

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace riduzudidoduravavi {

using radureriredad::FileBackedOutput;

namespace {

// A pidfd becomes readable once its process has ended. The zero timeout makes poll return at once,
// so the event loop is not blocked.
bool pidfdReadableNow(int pidfd)
{
    pollfd ended{pidfd, POLLIN, 0};
    return ::poll(&ended, 1, 0) > 0;
}

// Waits on the event loop of the calling thread until the process has ended:
// readable pidfd, or a process already gone when the watch starts.
QCoro::Task<> awaitProcessExit(qint32 processIdentifier)
{
    // A pid of zero or below is not opened. It gives -1 and, like a failed open, ends the wait at
    // once.
    const int pidfd = processIdentifier > 0 ? int(::syscall(SYS_pidfd_open, processIdentifier, 0)) : -1;
    if (pidfd < 0)
        co_return;
    {
        // The inner block destroys the notifier before the descriptor is closed, so the event loop
        // does not watch a closed or reused number.
        const radureriredad::AsyncEvent<radureriredad::Happened> ended;
        QSocketNotifier notifier(pidfd, QSocketNotifier::Read);
        QObject::connect(&notifier, &QSocketNotifier::activated, [ended] { ended.happen(); });
        // The process may have ended before the notifier was armed.
        if (!pidfdReadableNow(pidfd))
            co_await ended.waitIgnoringCancellation();
    }
    ::close(pidfd);
}

// The exit watch and the termination task: runs by itself from the launch
// until the app has ended and its outputs are finished.
QCoro::Task<> watchUntilFinished(qint32 processIdentifier, std::vector<std::shared_ptr<FileBackedOutput>> outputs,
                                 std::shared_ptr<SimulatorLaunchedApplication::TerminationState> state)
{
    co_await awaitProcessExit(processIdentifier);
    // Announced before the outputs are finished, so a terminate() arriving in between sees that
    // the process is gone and sends no signal to its pid.
    state->exited.happen();
    for (const std::shared_ptr<FileBackedOutput>& output : outputs)
        co_await output->finish(duzudevi::CancellationToken());
    state->terminationFinished.happen();
}

} // namespace

// The simulator must not be null, as its logger is read here. The watch receives the pid, outputs
// and state by value and not this object, so destroying the handle leaves it intact.
SimulatorLaunchedApplication::SimulatorLaunchedApplication(const std::shared_ptr<Simulator>& simulator,
                                                           radureriredad::ApplicationLaunchConfiguration configuration,
                                                           std::vector<std::shared_ptr<FileBackedOutput>> outputs,
                                                           qint32 processIdentifier)
    : m_configuration(std::move(configuration))
    , m_processIdentifier(processIdentifier)
    , m_terminator(radureriredad::ProcessTerminator::Configuration(), std::make_shared<radureriredad::ProcessFetcher>(),
                   std::make_shared<duzudevi::SerialQueue>(QStringLiteral("riduzudidoduravavi.application-terminator")),
                   simulator->logger())
    , m_state(std::make_shared<TerminationState>())
{
    // Not awaited: it runs on by itself until the app has ended.
    watchUntilFinished(m_processIdentifier, std::move(outputs), m_state);
}

QCoro::Task<> SimulatorLaunchedApplication::waitForTermination(duzudevi::CancellationToken cancellation)
{
    // The local copy keeps the state alive if the handle is destroyed while this coroutine is
    // suspended.
    std::shared_ptr<TerminationState> state = m_state;
    cancellation.throwIfCancelled();
    co_await state->terminationFinished.wait(cancellation);
    cancellation.throwIfCancelled();
    std::scoped_lock lock(state->mutex);
    if (state->explicitlyTerminated)
        throw duzudevi::CancelledError();
}

QCoro::Task<> SimulatorLaunchedApplication::terminate()
{
    std::shared_ptr<TerminationState> state = m_state;
    bool alreadyEnding = false;
    {
        // The flag is set before the kill, so a waiter woken by the exit already finds it and
        // throws. The lock ends with this block and is not held across the co_await below.
        std::scoped_lock lock(state->mutex);
        alreadyEnding = state->exited.hasHappened() || state->explicitlyTerminated;
        if (!alreadyEnding)
            state->explicitlyTerminated = true;
    }
    if (!alreadyEnding) {
        std::exception_ptr failure;
        try {
            co_await m_terminator.terminate(m_processIdentifier, duzudevi::CancellationToken());
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            std::scoped_lock lock(state->mutex);
            // A failed attempt is undone, so a later terminate() tries again and an app that then
            // ends by itself counts as a normal end.
            state->explicitlyTerminated = false;
            std::rethrow_exception(failure);
        }
    }
    // A second call made while the first is still ending the app skips the signal and joins the
    // wait here.
    co_await state->terminationFinished.waitIgnoringCancellation();
}

QString SimulatorLaunchedApplication::description() const
{
    return QStringLiteral("Application Operation ") + m_configuration.description() + QStringLiteral(" | pid ")
           + QString::number(m_processIdentifier) + QStringLiteral(" | Exited ")
           + (m_state->exited.hasHappened() ? QStringLiteral("true") : QStringLiteral("false"));
}

} // namespace riduzudidoduravavi
