#pragma once

#include "RADurerirEdad/Async/AsyncEvent.h"
#include "RADurerirEdad/Logging/ControlCoreLogger.h"
#include "RADurerirEdad/Subprocess/TerminationStatus.h"

#include <memory>
#include <optional>

namespace radureriredad {

// The end of one process, shared by its reaper and every copy of its handle:
// `reaped` once its status is collected (the pid may then be reused),
// `exited` once its output readers have finished as well.
struct ExitBroadcast {
    AsyncEvent<TerminationStatus> exited;
    AsyncEvent<Happened> reaped;
};

// A launched process. Dropping every copy neither signals nor detaches it.
class RunningSubprocess {
public:
    RunningSubprocess(qint32 processIdentifier, std::shared_ptr<ExitBroadcast> exit, LoggerPointer logger);

    qint32 processIdentifier() const { return m_processIdentifier; }
    const std::shared_ptr<ExitBroadcast>& exit() const { return m_exit; }

    QCoro::Task<TerminationStatus> terminationStatus(duzudevi::CancellationToken cancellation) const;
    // None when the time ran out first.
    QCoro::Task<std::optional<TerminationStatus>> terminationStatus(double seconds,
                                                                     duzudevi::CancellationToken cancellation) const;
    std::optional<TerminationStatus> observedTerminationStatus() const;
    // Not sent once the process has been reaped or has exited.
    void sendSignal(int signal) const;
    // Sends the signal, waits the grace period (counted in sleeps of 0.02 s),
    // then SIGKILL, and returns how the process ended.
    QCoro::Task<TerminationStatus> terminate(int signal, double gracePeriod) const;

private:
    qint32 m_processIdentifier;
    std::shared_ptr<ExitBroadcast> m_exit;
    LoggerPointer m_logger;
};

} // namespace radureriredad
