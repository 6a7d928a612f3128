/*
 * Builds the errors of HID input through one factory per kind, each composing its full sentence at
 * the moment of failure. Factories with more to keep than a sentence construct the error first and
 * then fill in its state, underlying error or failure list. The two text helpers serve those
 * sentences: one spells a product family, the other turns a stored exception back into words. All
 * kinds share one error code, so code that must react differently to them reads the kind and not
 * the code.
 */
#include "RIDuzudidodUravavi/HID/Events/SimulatorHIDError.h"

#include "RADurerirEdad/Text/NumberText.h"

#include <QStringList>

namespace riduzudidoduravavi {

using radureriredad::ProductFamily;

QString productFamilyCaseName(ProductFamily family)
{
    switch (family) {
    case ProductFamily::unknown: return QStringLiteral("unknown");
    case ProductFamily::iPhone: return QStringLiteral("iPhone");
    case ProductFamily::iPad: return QStringLiteral("iPad");
    case ProductFamily::appleTV: return QStringLiteral("appleTV");
    case ProductFamily::appleWatch: return QStringLiteral("appleWatch");
    case ProductFamily::mac: return QStringLiteral("mac");
    }
    // Reached just for a value outside the enumeration; the sentence using it then ends without a
    // family name.
    return QString();
}

QString hidErrorText(const std::exception_ptr& error)
{
    // Rethrowing a null exception_ptr is undefined behaviour, so an absent error yields an empty
    // text instead.
    if (!error)
        return QString();
    try {
        // An exception_ptr cannot be inspected directly, so it is thrown again and caught here by
        // type. Nothing of it leaves this function: a thrown object not derived from
        // std::exception becomes a fixed phrase.
        std::rethrow_exception(error);
    } catch (const std::exception& thrown) {
        return duzudevi::UserFacingError::descriptionOf(thrown);
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

namespace {

// A signed code in lower-case hexadecimal, a minus sign before the digits of a negative one.
QString hexadecimalCode(std::int32_t code)
{
    // Widened before negation because the lowest 32-bit value has no positive 32-bit counterpart.
    // -2147483648 thus becomes "-80000000", and 16 becomes "10".
    const std::int64_t wide = code;
    const QString digits = QString::number(static_cast<qulonglong>(wide < 0 ? -wide : wide), 16);
    return wide < 0 ? QStringLiteral("-") + digits : digits;
}

} // namespace

// Sets just what every kind has; the factories reach the remaining private fields afterwards.
SimulatorHIDError::SimulatorHIDError(Kind kind, QString description)
    : UserFacingError(std::move(description), QStringLiteral("simulator_hid_failed"))
    , m_kind(kind)
{
}

SimulatorHIDError SimulatorHIDError::clientClassUnavailable(const QString& className)
{
    return SimulatorHIDError(Kind::clientClassUnavailable, QStringLiteral("Could not look up class ") + className);
}

SimulatorHIDError SimulatorHIDError::clientCreationFailed(const QString& clientClass, std::exception_ptr underlying)
{
    QString text = QStringLiteral("Could not create instance of ") + clientClass;
    // The reason is appended only when there is one, so the sentence does not end in a dangling
    // colon. The text is complete before underlying is moved away.
    if (underlying)
        text += QStringLiteral(": ") + hidErrorText(underlying);
    SimulatorHIDError error(Kind::clientCreationFailed, text);
    error.m_underlying = std::move(underlying);
    return error;
}

SimulatorHIDError SimulatorHIDError::purpleWorkspacePortUnavailable(std::exception_ptr underlying)
{
    SimulatorHIDError error(Kind::purpleWorkspacePortUnavailable,
                            QStringLiteral("Could not find PurpleWorkspacePort in simulator bootstrap namespace"));
    // Kept for the caller to inspect but not quoted in the sentence, unlike in
    // clientCreationFailed.
    error.m_underlying = std::move(underlying);
    return error;
}

SimulatorHIDError SimulatorHIDError::machSendTimedOut(std::uint32_t port, std::uint32_t timeoutMs, const QString& detail)
{
    // The numbers are filled in before detail is appended, so a "%1" inside detail stays as it is
    // and cannot be taken for a placeholder.
    return SimulatorHIDError(Kind::machSendTimedOut, QStringLiteral("mach_msg to PurpleWorkspacePort %1 timed out after %2 ms — receive queue full, "
                                                                    "SpringBoard is likely not draining HID events: ")
                                                             .arg(port)
                                                             .arg(timeoutMs)
                                                         + detail);
}

SimulatorHIDError SimulatorHIDError::machSendFailed(std::uint32_t port, const QString& detail, std::int32_t code)
{
    // The prefix 0x is part of the literal and the sign comes from hexadecimalCode, so code 16
    // reads "kr=0x10" and -16 reads "kr=0x-10".
    return SimulatorHIDError(Kind::machSendFailed, QStringLiteral("mach_msg to PurpleWorkspacePort %1 failed: ").arg(port) + detail
                                                       + QStringLiteral(" (kr=0x") + hexadecimalCode(code) + QStringLiteral(")"));
}

SimulatorHIDError SimulatorHIDError::legacyInputSuppressed(const QString& operation)
{
    // operation opens the sentence as given and returns in lower case in the middle, so it should
    // be a capitalised noun: "Touch" gives "Touch over Indigo is suppressed" and later "legacy
    // Indigo touch events".
    return SimulatorHIDError(Kind::legacyInputSuppressed,
                             operation + QStringLiteral(" over Indigo is suppressed: CoreSimulator-1155.4 (Xcode 27) and later do not reliably "
                                                        "deliver legacy Indigo ")
                                 + operation.toLower()
                                 + QStringLiteral(" events. Use the DTUHID transport, which is the default on this CoreSimulator."));
}

SimulatorHIDError SimulatorHIDError::notImplementedOnDTUHIDTransport(const QString& operation)
{
    // operation is the subject of the sentence, so it may carry its own explanation, as the Apple
    // Pay refusal of the digitizer transport does.
    return SimulatorHIDError(Kind::notImplementedOnDTUHIDTransport, operation + QStringLiteral(" is not implemented on the DTUHID transport"));
}

// For a lookup that failed with an error of its own, kept as underlying. A runtime without the
// service and a simulator that is not booted have separate kinds, because neither comes with such
// an error.
SimulatorHIDError SimulatorHIDError::dtuhidServiceUnavailable(const QString& name, std::exception_ptr underlying)
{
    SimulatorHIDError error(Kind::dtuhidServiceUnavailable, QStringLiteral("Could not look up the dtuhidd service (") + name + QStringLiteral(")"));
    error.m_underlying = std::move(underlying);
    return error;
}

SimulatorHIDError SimulatorHIDError::dtuhidServiceNotVended(const QString& name)
{
    return SimulatorHIDError(Kind::dtuhidServiceNotVended,
                             QStringLiteral("The simulator's runtime does not vend the dtuhidd service (") + name + QStringLiteral(")"));
}

SimulatorHIDError SimulatorHIDError::dtuhidSimulatorNotBooted(const QString& name, radureriredad::TargetState state)
{
    SimulatorHIDError error(Kind::dtuhidSimulatorNotBooted, QStringLiteral("The simulator is ") + radureriredad::stateText(state)
                                                                + QStringLiteral(", not booted, so the dtuhidd service (") + name
                                                                + QStringLiteral(") cannot be looked up"));
    // The sentence already names the state in words; the value is stored as well so that callers
    // can branch on it without parsing text.
    error.m_state = state;
    return error;
}

SimulatorHIDError SimulatorHIDError::dtuhidUnresponsive(std::int64_t attempts, std::exception_ptr underlying)
{
    // The attempt count goes in before the underlying text is added, which keeps percent signs in
    // that text out of the substitution. With 3 attempts and no underlying error the sentence runs
    // from "in 3 attempts" straight to the dash.
    QString text = QStringLiteral("dtuhidd did not answer a liveness probe in %1 attempts").arg(attempts);
    if (underlying)
        text += QStringLiteral(" (") + hidErrorText(underlying) + QStringLiteral(")");
    text += QStringLiteral(" — the daemon is not running and launchd is not keeping it up, so every HID event sent to it would be discarded without error");
    SimulatorHIDError error(Kind::dtuhidUnresponsive, text);
    error.m_underlying = std::move(underlying);
    return error;
}

// Concerns the connection as a whole, while dtuhidGestureInterrupted concerns a single gesture
// that was lost on it.
SimulatorHIDError SimulatorHIDError::dtuhidConnectionInvalidated(const QString& name)
{
    return SimulatorHIDError(Kind::dtuhidConnectionInvalidated, QStringLiteral("The dtuhidd connection (") + name
                                                                    + QStringLiteral(") has been invalidated; events sent on it would be discarded"));
}

SimulatorHIDError SimulatorHIDError::vendorReportUnserializable(const QString& source)
{
    return SimulatorHIDError(Kind::vendorReportUnserializable, QStringLiteral("Could not serialize the vendor-defined HID report for ") + source);
}

SimulatorHIDError SimulatorHIDError::invalidDelay(double seconds)
{
    return SimulatorHIDError(Kind::invalidDelay, QStringLiteral("A HID delay must be finite, non-negative and representable in nanoseconds, not ")
                                                     + radureriredad::doubleText(seconds) + QStringLiteral("s"));
}

SimulatorHIDError SimulatorHIDError::cleanupFailed(std::exception_ptr cause, std::vector<std::exception_ptr> failures)
{
    // The failures are joined in the order given: a cause "A" with failures "B" and "C" reads "A;
    // releasing the gesture then failed: B; C". The cause leads, since it is what stopped the
    // gesture.
    QStringList failureTexts;
    for (const std::exception_ptr& failure : failures)
        failureTexts.append(hidErrorText(failure));
    SimulatorHIDError error(Kind::cleanupFailed,
                            hidErrorText(cause) + QStringLiteral("; releasing the gesture then failed: ") + failureTexts.join(QStringLiteral("; ")));
    // Moved only now, after both arguments have been read for the sentence; moving earlier would
    // leave empty texts in it.
    error.m_underlying = std::move(cause);
    error.m_failures = std::move(failures);
    return error;
}

SimulatorHIDError SimulatorHIDError::crownUnsupportedOnProductFamily(ProductFamily family)
{
    return SimulatorHIDError(Kind::crownUnsupportedOnProductFamily,
                             QStringLiteral("Digital Crown rotation is only supported on Apple Watch targets, not ") + productFamilyCaseName(family));
}

SimulatorHIDError SimulatorHIDError::watchButtonUnsupportedOnProductFamily(const QString& button, ProductFamily family)
{
    // button is the bare word placed before "button", so "side" on an iPhone reads "The Apple
    // Watch side button is only supported on Apple Watch targets, not iPhone".
    return SimulatorHIDError(Kind::watchButtonUnsupportedOnProductFamily, QStringLiteral("The Apple Watch ") + button
                                                                              + QStringLiteral(" button is only supported on Apple Watch targets, not ")
                                                                              + productFamilyCaseName(family));
}

SimulatorHIDError SimulatorHIDError::watchButtonUnsupportedOnIndigoTransport(const QString& button)
{
    return SimulatorHIDError(Kind::watchButtonUnsupportedOnIndigoTransport,
                             QStringLiteral("The Apple Watch ") + button + QStringLiteral(" button requires the DTUHID transport"));
}

SimulatorHIDError SimulatorHIDError::clientDisposed()
{
    return SimulatorHIDError(Kind::clientDisposed, QStringLiteral("Cannot Connect, HID client has already been disposed of"));
}

SimulatorHIDError SimulatorHIDError::simulatorKitUnavailable()
{
    return SimulatorHIDError(Kind::simulatorKitUnavailable, QStringLiteral("Could not open the SimulatorKit framework executable"));
}

SimulatorHIDError SimulatorHIDError::dtuhidXPCSymbolsUnavailable()
{
    return SimulatorHIDError(Kind::dtuhidXPCSymbolsUnavailable,
                             QStringLiteral("Could not resolve the private _4sim XPC endpoint symbols required for the DTUHID transport"));
}

SimulatorHIDError SimulatorHIDError::dtuhidConnectionFailed()
{
    return SimulatorHIDError(Kind::dtuhidConnectionFailed, QStringLiteral("Could not create the dtuhidd host XPC connection"));
}

SimulatorHIDError SimulatorHIDError::touchUnsupportedOnAppleTV()
{
    // Raised by the digitizer transport before a touch changes any contact, so nothing has to be
    // released afterwards.
    return SimulatorHIDError(Kind::touchUnsupportedOnAppleTV, QStringLiteral("Touch input is not supported on tvOS targets (no touchscreen)"));
}

SimulatorHIDError SimulatorHIDError::dtuhidGestureInterrupted()
{
    // Raised for a move whose contact began under another interruption count. The tracker has
    // dropped the contact by then, so the caller has to begin again with a new down.
    return SimulatorHIDError(Kind::dtuhidGestureInterrupted,
                             QStringLiteral("The dtuhidd connection was interrupted during the gesture, so the guest no longer has it"));
}

SimulatorHIDError SimulatorHIDError::crownUnsupportedOnIndigoTransport()
{
    return SimulatorHIDError(Kind::crownUnsupportedOnIndigoTransport, QStringLiteral("Digital Crown rotation requires the DTUHID transport"));
}

} // namespace riduzudidoduravavi
