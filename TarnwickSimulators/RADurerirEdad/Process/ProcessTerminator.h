#pragma once

#include "RADurerirEdad/Logging/ControlCoreLogger.h"
#include "RADurerirEdad/Process/ProcessFetcher.h"

#include "Foundation/SerialQueue.h"
#include "Foundation/UserFacingError.h"

#include <memory>

namespace radureriredad {

class ProcessTerminatorError : public duzudevi::UserFacingError {
public:
    enum class Kind { processDoesNotExist, killFailed, processDidNotDisappear, sigkillAfterFailedKill };

    static ProcessTerminatorError processDoesNotExist(qint32 processIdentifier);
    static ProcessTerminatorError killFailed(qint32 processIdentifier, const QString& message);
    static ProcessTerminatorError processDidNotDisappear(qint32 processIdentifier, const QString& processInfo);
    static ProcessTerminatorError sigkillAfterFailedKill(qint32 processIdentifier, qint32 signal, const QString& underlying);

    Kind kind() const { return m_kind; }
    // What was known of the process, or the first attempt's failure; not part of the message.
    const QString& detail() const { return m_detail; }

private:
    ProcessTerminatorError(Kind kind, QString message, QString code, QString detail);

    Kind m_kind;
    QString m_detail;
};

// Ends a host process by pid: optionally checks that it exists, signals it,
// optionally waits (20 s, polled every 0.1 s) until it has left the process
// table, and then optionally tries once more with SIGKILL.
class ProcessTerminator {
public:
    enum Option : unsigned {
        checkProcessExistsBeforeSignal = 4,
        checkDeathAfterSignal = 8,
        backoffToSIGKILL = 16,
    };

    struct Configuration {
        qint32 signal = 9;
        unsigned options = checkProcessExistsBeforeSignal | checkDeathAfterSignal | backoffToSIGKILL;
    };

    // The signal must lie in 1-31.
    ProcessTerminator(Configuration configuration, std::shared_ptr<ProcessFetcher> fetcher,
                      std::shared_ptr<duzudevi::SerialQueue> workQueue, LoggerPointer logger);

    QCoro::Task<> terminate(qint32 processIdentifier, duzudevi::CancellationToken cancellation) const;

    // How long a signalled process may take to leave the table; tests shorten it.
    double disappearanceTimeout = 20.0;

private:
    bool has(Option option) const { return (m_configuration.options & option) != 0; }

    Configuration m_configuration;
    std::shared_ptr<ProcessFetcher> m_fetcher;
    std::shared_ptr<duzudevi::SerialQueue> m_workQueue;
    LoggerPointer m_logger;
};

} // namespace radureriredad
