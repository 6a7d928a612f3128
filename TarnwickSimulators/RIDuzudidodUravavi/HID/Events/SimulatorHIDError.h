/*
 * Declares a single exception type for HID input, told apart by kind instead of by subclasses, so
 * one catch clause covers them all. Errors come from the static factories, since the constructor
 * is private; that keeps each kind paired with its sentence and with the extra data it needs. The
 * accessors for that data can be called on any kind and return an empty or default value where the
 * factory stored nothing.
 */
#pragma once

#include "RADurerirEdad/Targets/DeviceType.h"
#include "RADurerirEdad/Targets/TargetState.h"

#include "Foundation/UserFacingError.h"

#include <cstdint>
#include <exception>
#include <vector>

namespace riduzudidoduravavi {

// The one error type of HID input: each case keeps what its sentence names.
class SimulatorHIDError : public duzudevi::UserFacingError {
public:
    // Each kind has a factory of the same name below. A new kind needs both, as there is no other
    // way to construct the error.
    enum class Kind {
        clientClassUnavailable,
        clientCreationFailed,
        purpleWorkspacePortUnavailable,
        machSendTimedOut,
        machSendFailed,
        legacyInputSuppressed,
        notImplementedOnDTUHIDTransport,
        dtuhidServiceUnavailable,
        dtuhidServiceNotVended,
        dtuhidSimulatorNotBooted,
        dtuhidUnresponsive,
        dtuhidConnectionInvalidated,
        vendorReportUnserializable,
        invalidDelay,
        cleanupFailed,
        crownUnsupportedOnProductFamily,
        watchButtonUnsupportedOnProductFamily,
        watchButtonUnsupportedOnIndigoTransport,
        clientDisposed,
        simulatorKitUnavailable,
        dtuhidXPCSymbolsUnavailable,
        dtuhidConnectionFailed,
        touchUnsupportedOnAppleTV,
        dtuhidGestureInterrupted,
        crownUnsupportedOnIndigoTransport,
    };

    static SimulatorHIDError clientClassUnavailable(const QString& className);
    // underlying may be null here and in dtuhidUnresponsive; the sentence then leaves the reason
    // out.
    static SimulatorHIDError clientCreationFailed(const QString& clientClass, std::exception_ptr underlying);
    static SimulatorHIDError purpleWorkspacePortUnavailable(std::exception_ptr underlying);
    static SimulatorHIDError machSendTimedOut(std::uint32_t port, std::uint32_t timeoutMs, const QString& detail);
    static SimulatorHIDError machSendFailed(std::uint32_t port, const QString& detail, std::int32_t code);
    static SimulatorHIDError legacyInputSuppressed(const QString& operation);
    static SimulatorHIDError notImplementedOnDTUHIDTransport(const QString& operation);
    static SimulatorHIDError dtuhidServiceUnavailable(const QString& name, std::exception_ptr underlying);
    static SimulatorHIDError dtuhidServiceNotVended(const QString& name);
    static SimulatorHIDError dtuhidSimulatorNotBooted(const QString& name, radureriredad::TargetState state);
    static SimulatorHIDError dtuhidUnresponsive(std::int64_t attempts, std::exception_ptr underlying);
    static SimulatorHIDError dtuhidConnectionInvalidated(const QString& name);
    static SimulatorHIDError vendorReportUnserializable(const QString& source);
    static SimulatorHIDError invalidDelay(double seconds);
    // For a gesture that failed and whose release failed too. Both are kept, so the release
    // failures do not hide the original cause.
    static SimulatorHIDError cleanupFailed(std::exception_ptr cause, std::vector<std::exception_ptr> failures);
    static SimulatorHIDError crownUnsupportedOnProductFamily(radureriredad::ProductFamily family);
    static SimulatorHIDError watchButtonUnsupportedOnProductFamily(const QString& button, radureriredad::ProductFamily family);
    static SimulatorHIDError watchButtonUnsupportedOnIndigoTransport(const QString& button);
    static SimulatorHIDError clientDisposed();
    static SimulatorHIDError simulatorKitUnavailable();
    static SimulatorHIDError dtuhidXPCSymbolsUnavailable();
    static SimulatorHIDError dtuhidConnectionFailed();
    static SimulatorHIDError touchUnsupportedOnAppleTV();
    static SimulatorHIDError dtuhidGestureInterrupted();
    static SimulatorHIDError crownUnsupportedOnIndigoTransport();

    Kind kind() const { return m_kind; }
    // The same text as message(), returned by reference, so it is valid only as long as this error
    // lives.
    const QString& errorDescription() const { return message(); }
    // The state a dtuhidSimulatorNotBooted carries.
    radureriredad::TargetState state() const { return m_state; }
    // The cause and the failures of cleanupFailed; the underlying error of the other cases.
    const std::exception_ptr& underlying() const { return m_underlying; }
    // In the order the caller collected them; empty for every kind but cleanupFailed.
    const std::vector<std::exception_ptr>& failures() const { return m_failures; }

private:
    SimulatorHIDError(Kind kind, QString description);

    Kind m_kind;
    // Stays unknown unless the factory for a simulator that is not booted sets it, so check the
    // kind before relying on it.
    radureriredad::TargetState m_state = radureriredad::TargetState::unknown;
    // Null when the kind has no underlying error or the factory was given none. Copies of this
    // error share the same exception object.
    std::exception_ptr m_underlying;
    std::vector<std::exception_ptr> m_failures;
};

// A product family by its case name ("appleTV"), as the HID sentences name it.
QString productFamilyCaseName(radureriredad::ProductFamily family);

// The sentence of any thrown error, as the HID texts quote it.
QString hidErrorText(const std::exception_ptr& error);

} // namespace riduzudidoduravavi
