/*
 * Maps a failure reported by the guest to the DEVurazeError a caller sees, by its kind and with a
 * default for each absent field.
 */
#include "RIDuzudidodUravavi/Accessibility/DEVurazeResponse.h"

namespace riduzudidoduravavi::DEVurazeResponse {

using simulatorbridgeprotocol::BridgeAXFailure;
using ErrorKind = simulatorbridgeprotocol::BridgeAXWire::ErrorKind;

DEVurazeError failure(const BridgeAXFailure& failure, std::optional<qint32> pid,
                      std::optional<simulatorbridgeprotocol::BridgeAXFrontmostMethod> frontmostMethod)
{
    const QString message =
        failure.message ? failure.message->text() : QStringLiteral("the guest reported a failure with no message");
    // The guest's own pid wins for the application kinds: with 42 from the guest and 7 from the
    // caller, they name 42.
    const std::optional<qint32> applicationPid = failure.pid ? failure.pid : pid;
    // A failure without a kind is handled as runtimeFailed and so ends in the general guestFailure
    // below.
    switch (failure.kind.value_or(ErrorKind::runtimeFailed)) {
    case ErrorKind::applicationUnavailable:
        return DEVurazeError::applicationUnavailable(applicationPid);
    case ErrorKind::applicationNotResponding:
        return DEVurazeError::applicationNotResponding(applicationPid);
    case ErrorKind::frontmostUnresolved:
        // The frontmostUnresolved message names the strategy, so it can't be built when the caller
        // gave none.
        if (frontmostMethod)
            return DEVurazeError::frontmostUnresolved(*frontmostMethod, message);
        return DEVurazeError::guestFailure(message);
    case ErrorKind::readerUnavailable:
        return DEVurazeError::readerUnavailable(message);
    case ErrorKind::assertionFailed:
        return DEVurazeError::assertionFailed(message);
    case ErrorKind::badRequest:
    case ErrorKind::runtimeFailed:
    case ErrorKind::capabilityUnavailable:
        break;
    }
    // Tests the caller's pid, not applicationPid: in the example above the prefix is "pid 7: ".
    if (pid)
        return DEVurazeError::guestFailure(QStringLiteral("pid %1: %2").arg(*pid).arg(message));
    return DEVurazeError::guestFailure(message);
}

} // namespace riduzudidoduravavi::DEVurazeResponse
