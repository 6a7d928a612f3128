#pragma once

#include "RADurerirEdad/Process/RunningProcessInfo.h"

#include "Foundation/CancellationToken.h"
#include "Foundation/UserFacingError.h"

#include <QCoroTask>

namespace radureriredad {

class ProcessFetcherError : public duzudevi::UserFacingError {
public:
    static ProcessFetcherError processInfoUnavailable(qint32 processIdentifier);
    static ProcessFetcherError stackshotFailed(qint32 processIdentifier, const QString& underlying);

private:
    using UserFacingError::UserFacingError;
};

// The host's process table, read from /proc: the executable from "exe",
// arguments from "cmdline", the environment from "environ" (the same user's
// processes only), states from "stat" and "status". Names come from the
// executable's path, never the kernel's 15-byte "comm". Safe from any thread.
class ProcessFetcher {
public:
    // Nothing for a process that is gone or a zombie. A process whose
    // arguments the kernel has not set yet (right after its spawn) is waited
    // for a short while, then answered with none.
    std::optional<RunningProcessInfo> processInfo(qint32 processIdentifier) const;
    // Exact name match; names of fewer than two characters never match.
    QList<RunningProcessInfo> processes(const QString& processName) const;

    // Running means alive and not stopped (a sleeping process runs). A pid
    // that is gone throws processInfoUnavailable rather than answering false.
    bool isProcessRunning(qint32 processIdentifier) const;
    bool isProcessStopped(qint32 processIdentifier) const;
    bool isDebuggerAttached(qint32 processIdentifier) const;

    // Polls every 0.1 s without a limit until a tracer is attached and the process runs.
    static QCoro::Task<> waitForDebuggerToAttachAndContinue(qint32 processIdentifier,
                                                            duzudevi::CancellationToken cancellation);
    static QCoro::Task<> waitForStopSignal(qint32 processIdentifier, duzudevi::CancellationToken cancellation);
    // The host's one-second sampler; there is none on Linux, which ends in stackshotFailed.
    static QCoro::Task<QString> sampleStackshot(qint32 processIdentifier, duzudevi::CancellationToken cancellation);
};

} // namespace radureriredad
