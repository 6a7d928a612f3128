/*
 * Builds the errors of the guest bridge, each factory pairing one Kind with its message. They all
 * share the code "devuraze_bridge_failed", so kind() is what tells them apart. Two local helpers
 * supply sentence fragments for the optional process details.
 */
#include "RIDuzudidodUravavi/Accessibility/DEVurazeError.h"

#include "SimulatorBridgeProtocol/Json/WireEnum.h"

namespace riduzudidoduravavi {

namespace {

// The fragment has to fit both callers: it ends the sentence of applicationUnavailable() and
// stands mid-sentence in applicationNotResponding().
QString whichApplication(std::optional<qint32> pid)
{
    return pid ? QStringLiteral("with pid %1").arg(*pid) : QStringLiteral("at that point");
}

QString howTheGuestEnded(std::optional<qint64> signal, std::optional<qint64> exitCode)
{
    // A signal outranks an exit code: signal 9 with code 0 reads "was killed by signal 9". Signal
    // 0 counts as no signal, so signal 0 with code 1 reads "exited with code 1".
    if (signal && *signal != 0)
        return QStringLiteral("was killed by signal %1").arg(*signal);
    if (!exitCode)
        return QStringLiteral("is gone, with no exit status recorded");
    return QStringLiteral("exited with code %1").arg(*exitCode);
}

} // namespace

DEVurazeError::DEVurazeError(Kind kind, const QString& message)
    : UserFacingError(message, QStringLiteral("devuraze_bridge_failed"))
    , m_kind(kind)
{
}

DEVurazeError DEVurazeError::readerUnavailable(const QString& message)
{
    return {Kind::readerUnavailable,
            QStringLiteral("The devuraze guest reader could not bind the simulator's accessibility runtime: ") + message};
}

DEVurazeError DEVurazeError::frontmostUnresolved(simulatorbridgeprotocol::BridgeAXFrontmostMethod method, const QString& reason)
{
    // Both values go into one arg() call, which replaces the markers together, so a "%1" inside
    // the reason isn't filled in.
    return {Kind::frontmostUnresolved, QStringLiteral("devuraze could not resolve the frontmost application using the %1 strategy: %2")
                                           .arg(simulatorbridgeprotocol::rawValue(method), reason)};
}

DEVurazeError DEVurazeError::applicationUnavailable(std::optional<qint32> pid)
{
    return {Kind::applicationUnavailable, QStringLiteral("The devuraze guest found no readable application ") + whichApplication(pid)};
}

DEVurazeError DEVurazeError::applicationNotResponding(std::optional<qint32> pid)
{
    return {Kind::applicationNotResponding,
            QStringLiteral("The application %1 did not respond to an accessibility request before it timed out")
                .arg(whichApplication(pid))};
}

DEVurazeError DEVurazeError::assertionFailed(const QString& message)
{
    return {Kind::assertionFailed, QStringLiteral("The devuraze guest refused the write: ") + message};
}

DEVurazeError DEVurazeError::socketPathTooLong(const QString& path, qint64 limit)
{
    // Counts bytes rather than characters: an "é" is one QChar but two bytes in UTF-8. The path is
    // filled in last, so percent signs in it stay untouched.
    return {Kind::socketPathTooLong,
            QStringLiteral("The devuraze serve socket path is %1 bytes, over the %2-byte sockaddr_un limit, so no guest can be "
                           "reached at it: %3")
                .arg(path.toUtf8().size())
                .arg(limit)
                .arg(path)};
}

DEVurazeError DEVurazeError::guestDiedBeforeBinding(qint32 pid, std::optional<qint64> signal, std::optional<qint64> exitCode,
                                                    const QString& path)
{
    // For pid 42 with no signal and exit code 1 this reads "(pid 42) exited with code 1 before
    // binding". The ending and the path share one arg() call, so the path's percent signs survive.
    return {Kind::guestDiedBeforeBinding, QStringLiteral("The devuraze guest (pid %1) %2 before binding its serve socket at %3")
                                              .arg(pid)
                                              .arg(howTheGuestEnded(signal, exitCode), path)};
}

DEVurazeError DEVurazeError::guestFailure(const QString& message)
{
    return {Kind::guestFailure, QStringLiteral("The devuraze guest failed: ") + message};
}

// The wait is given in seconds and shown with one decimal, so 5 reads "5.0s".
DEVurazeError DEVurazeError::guestNotAnswering(double after)
{
    // The C locale's point, whatever the person's locale.
    return {Kind::guestNotAnswering,
            QStringLiteral("The devuraze guest did not answer within %1s").arg(QString::number(after, 'f', 1))};
}

DEVurazeError DEVurazeError::bridgeUnavailable()
{
    return {Kind::bridgeUnavailable,
            QStringLiteral("The VidevurazArivuduzoVevezo guest binary was not found in the companion Resources directory")};
}

} // namespace riduzudidoduravavi
