/*
 * Builds the errors for launching, feeding and ending processes, each with a readable message and
 * a fixed code string. The SubprocessError factories also set a Kind, so callers can tell cases
 * apart without reading the text. Those that concern a running process share processLabel for its
 * pid and name. ProcessTerminationError carries no Kind here and is told apart by its code.
 */
#include "RADurerirEdad/Subprocess/SubprocessError.h"

#include "RADurerirEdad/Text/NumberText.h"

#include <cstring>

namespace radureriredad {

namespace {

QString processLabel(qint32 processIdentifier, const QString& name)
{
    // The number is filled in first and the name last, so a name that itself contains "%1" is kept
    // as it is and not taken for a placeholder.
    return QStringLiteral("Process %1 (%2)").arg(processIdentifier).arg(name);
}

// The value is an exit code or a signal number depending on the kind. An unknown ending has no
// usable value, so its text shows none. The leading space lets the result follow a process label
// directly.
QString endingText(const TerminationStatus& status)
{
    switch (status.kind) {
    case TerminationStatus::Kind::exited:
        return QStringLiteral(" exited with code %1").arg(status.value);
    case TerminationStatus::Kind::signalled:
        return QStringLiteral(" terminated with signal %1").arg(status.value);
    case TerminationStatus::Kind::unknown:
        break;
    }
    return QStringLiteral(" ended with a status that could not be collected");
}

} // namespace

// strerror's text may be overwritten by a later call, so it is copied into a QString at once.
// Callers pass either errno or a number returned by a posix_spawn function.
QString errnoText(int number) { return QString::fromLocal8Bit(std::strerror(number)); }

SubprocessError::SubprocessError(Kind kind, QString message, QString code)
    : UserFacingError(std::move(message), std::move(code))
    , m_kind(kind)
{
}

// The policy does not enter the message. For pid 42, name "tool", code 1 and message "boom" the
// text reads "Process 42 (tool) exited with code 1, which is not acceptable: boom"; a missing or
// empty message drops the colon and what follows.
SubprocessError SubprocessError::unacceptableTermination(TerminationStatus status, ExitPolicy, const QString& executable,
                                                         qint32 processIdentifier,
                                                         const std::optional<QString>& errorMessage)
{
    QString text = processLabel(processIdentifier, executable) + endingText(status) + QStringLiteral(", which is not acceptable");
    if (errorMessage && !errorMessage->isEmpty())
        text += QStringLiteral(": ") + *errorMessage;
    SubprocessError error(Kind::unacceptableTermination, text, QStringLiteral("unacceptable_termination"));
    // Of the factories here only this one stores a status, as the other errors are raised without
    // a collected ending.
    error.m_status = status;
    return error;
}

// The message is the system's reason, such as errnoText gives for the failed spawn step.
SubprocessError SubprocessError::launchFailed(const QString& executable, const QString& message)
{
    return {Kind::launchFailed, QStringLiteral("Failed to launch ") + executable + QStringLiteral(": ") + message,
            QStringLiteral("launch_failed")};
}

SubprocessError SubprocessError::outputUnavailable(const QString& path, const QString& message)
{
    return {Kind::outputUnavailable, QStringLiteral("Cannot create output for ") + path + QStringLiteral(": ") + message,
            QStringLiteral("output_unavailable")};
}

SubprocessError SubprocessError::inputUnavailable(const QString& message)
{
    return {Kind::inputUnavailable, QStringLiteral("Cannot create input: ") + message, QStringLiteral("input_unavailable")};
}

SubprocessError SubprocessError::inputUnsupported(const QString& executable)
{
    return {Kind::inputUnsupported,
            QStringLiteral("Cannot give ") + executable
                + QStringLiteral(" a standard input: its launcher provides no way of connecting one"),
            QStringLiteral("input_unsupported")};
}

// The seconds are the limit that ran out, not the time the process has been running.
SubprocessError SubprocessError::timedOut(double seconds, const QString& executable, qint32 processIdentifier)
{
    return {Kind::timedOut,
            processLabel(processIdentifier, executable) + QStringLiteral(" did not terminate within ") + doubleText(seconds)
                + QStringLiteral(" seconds"),
            QStringLiteral("timed_out")};
}

ProcessTerminationError::ProcessTerminationError(QString message, QString code)
    : UserFacingError(std::move(message), std::move(code))
{
}

ProcessTerminationError ProcessTerminationError::exitedWithSignal(qint32 processIdentifier, const QString& processName,
                                                                  qint32 signal)
{
    // arg() applies only to the literal after the plus sign, so a percent sign in the process name
    // is not touched. The same holds for exitedWithCode.
    return {processLabel(processIdentifier, processName) + QStringLiteral(" exited with signal %1").arg(signal),
            QStringLiteral("exited_with_signal")};
}

ProcessTerminationError ProcessTerminationError::exitedWithCode(qint32 processIdentifier, const QString& processName,
                                                                qint32 exitCode)
{
    return {processLabel(processIdentifier, processName) + QStringLiteral(" exited with code %1").arg(exitCode),
            QStringLiteral("exited_with_code")};
}

} // namespace radureriredad
