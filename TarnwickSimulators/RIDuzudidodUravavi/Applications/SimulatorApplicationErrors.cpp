/*
 * Builds the exceptions that the app commands and the property reader throw. Factory functions put
 * the caller's values into a finished message and attach an error code that is shared by the whole
 * error type. Install errors also carry a kind, which the retry logic reads to decide whether a
 * refusal is passed on unchanged. Uninstall errors can carry the device's own exception. Nothing
 * here logs or throws; the caller throws what a factory returns.
 */
#include "RIDuzudidodUravavi/Applications/SimulatorApplicationErrors.h"

#include "RADurerirEdad/Text/CollectionInformation.h"

namespace riduzudidoduravavi {

using radureriredad::CollectionInformation::oneLineDescription;
using Install = SimulatorApplicationInstallError;

// Every install error gets the same code, so the kind is what tells one refusal from another in
// code. A new kind falls into the default branch of mapInstallFailure and is replaced by
// installFailed unless it is added to the cases there.
SimulatorApplicationInstallError::SimulatorApplicationInstallError(Kind kind, const QString& message)
    : UserFacingError(message, QStringLiteral("simulator_application_install_error"))
    , m_kind(kind)
{
}

// The general error, used when a failure has no more specific kind to keep. Both arguments arrive
// as ready text and are inserted unchanged.
Install Install::installFailed(const QString& bundleDescription, const QString& options)
{
    return {Kind::installFailed,
            QStringLiteral("Failed to install Application ") + bundleDescription + QStringLiteral(" with options ") + options};
}

// A suspended process gets different advice depending on the debugger: with one attached the user
// is told to detach it or terminate the app, and without one to resume or terminate the app.
Install Install::processSuspended(const QString& bundleID, qint32 processIdentifier, bool debuggerAttached)
{
    return {Kind::processSuspended,
            QStringLiteral("Cannot install '") + bundleID + QStringLiteral("' because its existing process (PID ")
                + QString::number(processIdentifier) + QStringLiteral(") is suspended.")
                + (debuggerAttached ? QStringLiteral(" A debugger is attached; detach the debugger or terminate the app, then retry.")
                                    : QStringLiteral(" Resume or terminate the app, then retry."))};
}

// For a process that is not known to be stopped but has a debugger attached. A process with both
// conditions is reported by processSuspended, which is checked first.
Install Install::processDebuggerAttached(const QString& bundleID, qint32 processIdentifier)
{
    return {Kind::processDebuggerAttached,
            QStringLiteral("Cannot install '") + bundleID + QStringLiteral("' because a debugger is attached to its existing process (PID ")
                + QString::number(processIdentifier) + QStringLiteral("). Detach the debugger or terminate the app, then retry.")};
}

// The state is the text of the simulator's current state, so the message shows, for example,
// whether it is still booting or already shut down.
Install Install::targetNotBooted(const QString& state)
{
    return {Kind::targetNotBooted, QStringLiteral("Cannot install an application because the Simulator is not booted (state: ")
                                       + state + QStringLiteral("). Boot it, then retry.")};
}

// The reason is the device's own explanation, already turned into plain text by the caller.
Install Install::targetUnavailable(const QString& reason)
{
    return {Kind::targetUnavailable,
            QStringLiteral("Cannot install an application because CoreSimulator reports the target as unavailable: ") + reason};
}

// Raised when a system app with the same bundle identifier is already on the simulator; the
// description is that of the installed app, not of the new bundle.
Install Install::installingSystemApplication(const QString& applicationDescription)
{
    return {Kind::installingSystemApplication, QStringLiteral("Cannot install app as it is a system app ") + applicationDescription};
}

Install Install::applicationMissingExecutable(const QString& path)
{
    return {Kind::applicationMissingExecutable,
            QStringLiteral("Cannot install the app at ") + path + QStringLiteral(" as it has no executable")};
}

// Both lists go into the message, so a reader can compare what the binary offers with what the
// simulator accepts. It is raised only when the two have no entry in common.
Install Install::unsupportedArchitectures(const QStringList& binaryArchitectures, const QString& binaryPath,
                                          const QStringList& simulatorArchitectures)
{
    return {Kind::unsupportedArchitectures,
            QStringLiteral("Simulator does not support any of the architectures (") + oneLineDescription(binaryArchitectures)
                + QStringLiteral(") of the executable at ") + binaryPath + QStringLiteral(". Simulator Archs (")
                + oneLineDescription(simulatorArchitectures) + u')'};
}

// The underlying exception is stored beside the message and is not merged into its text. It is
// null when the refusal was made before the device was asked.
SimulatorApplicationUninstallError::SimulatorApplicationUninstallError(const QString& message,
                                                                       std::exception_ptr underlying)
    : UserFacingError(message, QStringLiteral("simulator_application_uninstall_error"))
    , m_underlying(std::move(underlying))
{
}

SimulatorApplicationUninstallError SimulatorApplicationUninstallError::uninstallingSystemApplication(
    const QString& applicationDescription)
{
    return {QStringLiteral("Can't uninstall '") + applicationDescription + QStringLiteral("' as it is a system Application"), nullptr};
}

// The message names only the app; the cause has to be read from the underlying exception, which is
// null if the device reported none.
SimulatorApplicationUninstallError SimulatorApplicationUninstallError::uninstallFailed(const QString& bundleID,
                                                                                       std::exception_ptr underlying)
{
    return {QStringLiteral("Failed to uninstall '") + bundleID + u'\'', std::move(underlying)};
}

namespace {

// Lookup and launch errors receive their code from each factory below, whereas install and
// uninstall errors add it in their constructors. These strings are set up during static
// initialization, so the factories must not be called from the static initializer of another
// source file.
const QString lookupErrorCode = QStringLiteral("simulator_application_lookup_error");
const QString launchErrorCode = QStringLiteral("simulator_application_launch_error");

} // namespace

SimulatorApplicationLookupError SimulatorApplicationLookupError::searchPatternConstructionFailed(const QString& bundleID)
{
    return {QStringLiteral("Couldn't build search pattern for '") + bundleID + u'\'', lookupErrorCode};
}

// The field is the readable label and the key is the dictionary's own name for it. A missing path
// reads "App Path nil is not a String for Path in" followed by the whole dictionary.
SimulatorApplicationLookupError SimulatorApplicationLookupError::installInfoFieldNotAString(const QString& field,
                                                                                            const QString& value,
                                                                                            const QString& key,
                                                                                            const QString& info)
{
    return {field + u' ' + value + QStringLiteral(" is not a String for ") + key + QStringLiteral(" in ") + info,
            lookupErrorCode};
}

// Raised only for a container that is present but of the wrong type; an app without the entry is
// accepted. The whole dictionary is quoted here too.
SimulatorApplicationLookupError SimulatorApplicationLookupError::dataContainerNotAURL(const QString& value,
                                                                                      const QString& key,
                                                                                      const QString& info)
{
    return {QStringLiteral("Data Container ") + value + QStringLiteral(" is not a NSURL for ") + key + QStringLiteral(" in ") + info,
            lookupErrorCode};
}

// Stands for any failure to read the bundle at the start of an install, and names the path that
// the caller passed in.
SimulatorApplicationLookupError SimulatorApplicationLookupError::applicationInfoUnavailable(const QString& path)
{
    return {QStringLiteral("Could not determine Application information for path ") + path, lookupErrorCode};
}

SimulatorApplicationLookupError SimulatorApplicationLookupError::servicePatternConstructionFailed()
{
    return {QStringLiteral("Couldn't build the UIKitApplication service pattern"), lookupErrorCode};
}

// The underlying text matters because a failed lookup of any kind ends up here, including one
// where the app is present but its properties cannot be read.
SimulatorApplicationLaunchError SimulatorApplicationLaunchError::launchingUninstalledApplication(const QString& bundleID,
                                                                                               const QString& underlying)
{
    return {QStringLiteral("App ") + bundleID + QStringLiteral(" can't be launched as it isn't installed: ") + underlying,
            launchErrorCode};
}

// Used by failIfRunning when launchctl reports a process above 0. A service listed with -1 counts
// as not running and does not lead here.
SimulatorApplicationLaunchError SimulatorApplicationLaunchError::applicationAlreadyRunning(const QString& bundleID,
                                                                                         qint32 processIdentifier)
{
    return {QStringLiteral("App '") + bundleID + QStringLiteral("' can't be launched as it is already running (PID=")
                + QString::number(processIdentifier) + u')',
            launchErrorCode};
}

SimulatorApplicationLaunchError SimulatorApplicationLaunchError::noDataDirectory(const QString& bundleID)
{
    return {QStringLiteral("Cannot launch ") + bundleID + QStringLiteral(" as the Simulator has no data directory"), launchErrorCode};
}

// Launch raises this after the installed check and before it looks for a running copy, so the
// combination is refused without killing anything or opening an output.
SimulatorApplicationLaunchError SimulatorApplicationLaunchError::foregroundIfRunningIncompatibleWithWaitForDebugger()
{
    return {QStringLiteral("'Foreground if running' and 'wait for debugger cannot be applied simultaneously"), launchErrorCode};
}

} // namespace riduzudidoduravavi
