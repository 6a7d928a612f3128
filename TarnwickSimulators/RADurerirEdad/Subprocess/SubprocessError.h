/*
 * Carries the failures of child processes in two user-facing types whose private constructors
 * leave the named factories as the way to build them. SubprocessError covers connecting, launching
 * and waiting, and its kind lets a caller branch without parsing text. ProcessTerminationError
 * words a signal or an exit code; it is thrown by a completed process's check, or built just so
 * that the log can use its message.
 */
#pragma once

#include "RADurerirEdad/Subprocess/ExitPolicy.h"
#include "RADurerirEdad/Subprocess/TerminationStatus.h"

#include "Foundation/UserFacingError.h"

#include <optional>

namespace radureriredad {

// What goes wrong describing, connecting, launching and running a host process.
class SubprocessError : public duzudevi::UserFacingError {
public:
    enum class Kind { unacceptableTermination, launchFailed, outputUnavailable, inputUnavailable, inputUnsupported, timedOut };

    // errorMessage is nullopt unless standard error went to a loggerCapturingErrorMessage output.
    static SubprocessError unacceptableTermination(TerminationStatus status, ExitPolicy policy, const QString& executable,
                                                   qint32 processIdentifier, const std::optional<QString>& errorMessage);
    static SubprocessError launchFailed(const QString& executable, const QString& message);
    // path is the word "pipe" when no file is involved, as when creating or reading a pipe fails.
    static SubprocessError outputUnavailable(const QString& path, const QString& message);
    static SubprocessError inputUnavailable(const QString& message);
    static SubprocessError inputUnsupported(const QString& executable);
    static SubprocessError timedOut(double seconds, const QString& executable, qint32 processIdentifier);

    Kind kind() const { return m_kind; }
    // The ending of an unacceptable termination.
    const std::optional<TerminationStatus>& status() const { return m_status; }

private:
    SubprocessError(Kind kind, QString message, QString code);

    Kind m_kind;
    std::optional<TerminationStatus> m_status;
};

// A process that ended other than with code 0.
class ProcessTerminationError : public duzudevi::UserFacingError {
public:
    static ProcessTerminationError exitedWithSignal(qint32 processIdentifier, const QString& processName, qint32 signal);
    static ProcessTerminationError exitedWithCode(qint32 processIdentifier, const QString& processName, qint32 exitCode);

private:
    ProcessTerminationError(QString message, QString code);
};

// The text of an errno value.
QString errnoText(int number);

} // namespace radureriredad
