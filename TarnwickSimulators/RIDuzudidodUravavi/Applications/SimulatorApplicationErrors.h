/*
 * Declares the error types for installing, uninstalling, looking up and launching an app on a
 * simulator. Each type derives from duzudevi::UserFacingError and offers named static factories
 * that take the facts of the failure, so the place that throws supplies data and not wording.
 * Install errors also carry a kind, and uninstall errors can carry the exception behind them. The
 * lookup and launch errors add no state of their own to the base class.
 */
#pragma once

#include "Foundation/UserFacingError.h"

#include <QStringList>
#include <exception>

namespace riduzudidoduravavi {

// Why an install was refused or failed.
class SimulatorApplicationInstallError : public duzudevi::UserFacingError {
public:
    // Lets a caller branch on the reason without reading the message text. The enumerators match
    // the static factories below one for one, so a new reason needs both.
    enum class Kind {
        installFailed,
        processSuspended,
        processDebuggerAttached,
        targetNotBooted,
        targetUnavailable,
        installingSystemApplication,
        applicationMissingExecutable,
        unsupportedArchitectures,
    };

    static SimulatorApplicationInstallError installFailed(const QString& bundleDescription, const QString& options);
    // A debugger can be reported here through debuggerAttached as well as by
    // processDebuggerAttached, so a check for debuggers by kind() has to consider both kinds.
    static SimulatorApplicationInstallError processSuspended(const QString& bundleID, qint32 processIdentifier,
                                                             bool debuggerAttached);
    static SimulatorApplicationInstallError processDebuggerAttached(const QString& bundleID, qint32 processIdentifier);
    static SimulatorApplicationInstallError targetNotBooted(const QString& state);
    static SimulatorApplicationInstallError targetUnavailable(const QString& reason);
    static SimulatorApplicationInstallError installingSystemApplication(const QString& applicationDescription);
    static SimulatorApplicationInstallError applicationMissingExecutable(const QString& path);
    static SimulatorApplicationInstallError unsupportedArchitectures(const QStringList& binaryArchitectures,
                                                                     const QString& binaryPath,
                                                                     const QStringList& simulatorArchitectures);

    Kind kind() const { return m_kind; }

private:
    // Private, so callers outside the class go through a factory and cannot pair a kind with an
    // unrelated message.
    SimulatorApplicationInstallError(Kind kind, const QString& message);

    Kind m_kind;
};

class SimulatorApplicationUninstallError : public duzudevi::UserFacingError {
public:
    static SimulatorApplicationUninstallError uninstallingSystemApplication(const QString& applicationDescription);
    // The framework's error is carried, not told.
    static SimulatorApplicationUninstallError uninstallFailed(const QString& bundleID, std::exception_ptr underlying);

    // The pointer can be null, for instance when uninstallFailed is given a null one, so test it
    // before std::rethrow_exception, which needs a non-null pointer. The reference lives only as
    // long as this error; copy the pointer to keep the exception longer.
    const std::exception_ptr& underlying() const { return m_underlying; }

private:
    SimulatorApplicationUninstallError(const QString& message, std::exception_ptr underlying);

    std::exception_ptr m_underlying;
};

// Without a kind like the install error's, lookup failures share this one type for catching.
class SimulatorApplicationLookupError : public duzudevi::UserFacingError {
public:
    static SimulatorApplicationLookupError searchPatternConstructionFailed(const QString& bundleID);
    static SimulatorApplicationLookupError installInfoFieldNotAString(const QString& field, const QString& value,
                                                                      const QString& key, const QString& info);
    static SimulatorApplicationLookupError dataContainerNotAURL(const QString& value, const QString& key,
                                                                const QString& info);
    static SimulatorApplicationLookupError applicationInfoUnavailable(const QString& path);
    static SimulatorApplicationLookupError servicePatternConstructionFailed();

private:
    using UserFacingError::UserFacingError;
};

class SimulatorApplicationLaunchError : public duzudevi::UserFacingError {
public:
    static SimulatorApplicationLaunchError launchingUninstalledApplication(const QString& bundleID,
                                                                           const QString& underlying);
    static SimulatorApplicationLaunchError applicationAlreadyRunning(const QString& bundleID, qint32 processIdentifier);
    static SimulatorApplicationLaunchError noDataDirectory(const QString& bundleID);
    static SimulatorApplicationLaunchError foregroundIfRunningIncompatibleWithWaitForDebugger();

private:
    using UserFacingError::UserFacingError;
};

} // namespace riduzudidoduravavi
