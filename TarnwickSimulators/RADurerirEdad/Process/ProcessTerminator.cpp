#include "RADurerirEdad/Process/ProcessTerminator.h"

#include "RADurerirEdad/Async/PollUntilTrue.h"
#include "RADurerirEdad/Subprocess/SubprocessError.h"

#include <QtGlobal>

#include <cerrno>
#include <csignal>

namespace radureriredad {

ProcessTerminatorError::ProcessTerminatorError(Kind kind, QString message, QString code, QString detail)
    : UserFacingError(std::move(message), std::move(code))
    , m_kind(kind)
    , m_detail(std::move(detail))
{
}

ProcessTerminatorError ProcessTerminatorError::processDoesNotExist(qint32 processIdentifier)
{
    return {Kind::processDoesNotExist, QStringLiteral("Could not find that process %1 exists").arg(processIdentifier),
            QStringLiteral("process_does_not_exist"), {}};
}

ProcessTerminatorError ProcessTerminatorError::killFailed(qint32 processIdentifier, const QString& message)
{
    return {Kind::killFailed, QStringLiteral("Failed to kill %1: '").arg(processIdentifier) + message + u'\'',
            QStringLiteral("kill_failed"), message};
}

ProcessTerminatorError ProcessTerminatorError::processDidNotDisappear(qint32 processIdentifier, const QString& processInfo)
{
    return {Kind::processDidNotDisappear,
            QStringLiteral("Timed out waiting for %1 to disappear from the process table").arg(processIdentifier),
            QStringLiteral("process_did_not_disappear"), processInfo};
}

ProcessTerminatorError ProcessTerminatorError::sigkillAfterFailedKill(qint32 processIdentifier, qint32 signal,
                                                                      const QString& underlying)
{
    return {Kind::sigkillAfterFailedKill,
            QStringLiteral("Attempted to SIGKILL %1 after failed kill with signo %2").arg(processIdentifier).arg(signal),
            QStringLiteral("sigkill_after_failed_kill"), underlying};
}

ProcessTerminator::ProcessTerminator(Configuration configuration, std::shared_ptr<ProcessFetcher> fetcher,
                                     std::shared_ptr<duzudevi::SerialQueue> workQueue, LoggerPointer logger)
    : m_configuration(configuration)
    , m_fetcher(std::move(fetcher))
    , m_workQueue(std::move(workQueue))
    , m_logger(std::move(logger))
{
    Q_ASSERT(configuration.signal >= 1 && configuration.signal <= 31);
}

namespace {

std::function<bool()> hasLeftTheTable(std::shared_ptr<ProcessFetcher> fetcher, qint32 processIdentifier)
{
    return [fetcher, processIdentifier] { return !fetcher->processInfo(processIdentifier).has_value(); };
}

} // namespace

QCoro::Task<> ProcessTerminator::terminate(qint32 processIdentifier, duzudevi::CancellationToken cancellation) const
{
    // kill() reads 0 as the caller's process group and -1 as every process it may signal.
    if (processIdentifier <= 0)
        throw ProcessTerminatorError::processDoesNotExist(processIdentifier);
    if (has(checkProcessExistsBeforeSignal) && !m_fetcher->processInfo(processIdentifier))
        throw ProcessTerminatorError::processDoesNotExist(processIdentifier);
    const LoggerPointer debug = m_logger->debug();
    debug->log(QStringLiteral("Killing %1").arg(processIdentifier));
    if (::kill(processIdentifier, m_configuration.signal) != 0)
        throw ProcessTerminatorError::killFailed(processIdentifier, errnoText(errno));
    if (!has(checkDeathAfterSignal)) {
        debug->log(QStringLiteral("Killed %1").arg(processIdentifier));
        co_return;
    }
    debug->log(QStringLiteral("Waiting on %1 to disappear from the process table").arg(processIdentifier));
    const PollDeadline deadline{disappearanceTimeout,
                                QStringLiteral("process %1 to be removed from the process table").arg(processIdentifier)};
    std::function<bool()> condition = hasLeftTheTable(m_fetcher, processIdentifier);
    bool disappeared = true;
    try {
        co_await pollUntilTrue(m_workQueue.get(), 0.1, deadline, std::move(condition), cancellation);
    } catch (const PollTimeoutError&) {
        disappeared = false;
    }
    if (disappeared) {
        debug->log(QStringLiteral("Process %1 terminated").arg(processIdentifier));
        co_return;
    }
    if (m_configuration.signal != SIGKILL && has(backoffToSIGKILL)) {
        debug->log(QStringLiteral("Backing off kill of %1 to SIGKILL").arg(processIdentifier));
        ProcessTerminator escalation({SIGKILL, m_configuration.options}, m_fetcher, m_workQueue, m_logger);
        escalation.disappearanceTimeout = disappearanceTimeout;
        QString underlying;
        try {
            co_await escalation.terminate(processIdentifier, cancellation);
            co_return;
        } catch (const duzudevi::UserFacingError& error) {
            underlying = error.message();
        }
        throw ProcessTerminatorError::sigkillAfterFailedKill(processIdentifier, m_configuration.signal, underlying);
    }
    const std::optional<RunningProcessInfo> remaining = m_fetcher->processInfo(processIdentifier);
    throw ProcessTerminatorError::processDidNotDisappear(
        processIdentifier, remaining ? remaining->description() : QStringLiteral("No Process Info"));
}

} // namespace radureriredad
