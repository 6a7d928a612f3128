#pragma once

#include "RADurerirEdad/Subprocess/ExitPolicy.h"
#include "RADurerirEdad/Subprocess/SubprocessLaunch.h"

#include <functional>
#include <optional>

namespace radureriredad {

// A process run to its end: how it ended and what its outputs yielded.
struct CompletedSubprocess {
    QString executable;
    qint32 processIdentifier = 0;
    TerminationStatus terminationStatus;
    OutputValue standardOutput;
    OutputValue standardError;

    QString outputText() const;
    QString errorText() const;
    QByteArray outputData() const;

    // Throws the error made when the process did not exit with code 0.
    void checkExitedCleanly(const std::function<std::exception_ptr()>& error) const;
    // A signal throws ProcessTerminationError; another code throws what the
    // function makes of it.
    void checkExitedCleanly(const std::function<std::exception_ptr(qint32)>& errorForCode) const;
};

// Runs the process to its end and judges how it ended. With a time limit,
// a process still running at the limit fails with `timedOut` and is ended
// (SIGTERM, SIGKILL after a second), so no tool is left behind. An ending
// the policy refuses fails with `unacceptableTermination`, carrying the end
// of standard error when that output captures it.
QCoro::Task<CompletedSubprocess> run(Subprocess subprocess, const SubprocessLauncher* launcher, SubprocessOutput output,
                                     SubprocessOutput error, SubprocessInput input, ExitPolicy exitPolicy,
                                     std::optional<double> timeout, LoggerPointer logger,
                                     duzudevi::CancellationToken cancellation);

// The same with both streams kept as text.
QCoro::Task<CompletedSubprocess> runForText(Subprocess subprocess, const SubprocessLauncher* launcher,
                                            SubprocessInput input, ExitPolicy exitPolicy,
                                            std::optional<double> timeout, LoggerPointer logger,
                                            duzudevi::CancellationToken cancellation);

// Hands standard output to the consumer chunk by chunk (at most chunkSize
// bytes) while the process runs; a failed consumer or a cancellation ends
// the process (SIGTERM, then SIGKILL after the grace period) and is rethrown.
QCoro::Task<CompletedSubprocess> stream(Subprocess subprocess, const SubprocessLauncher* launcher,
                                        SubprocessOutput error, SubprocessInput input, ExitPolicy exitPolicy,
                                        qsizetype chunkSize, double gracePeriod, LoggerPointer logger,
                                        std::function<QCoro::Task<>(QByteArray)> consumer,
                                        duzudevi::CancellationToken cancellation);

} // namespace radureriredad
