/*
 * Carries out app requests through synchronous and asynchronous calls on the simulator's device,
 * and finds running copies through launchctl. An install passes its early checks, then goes
 * through retryingInstall, which makes at most two attempts and reads the installed app back. A
 * launch confirms that the app is installed, deals with a running copy, opens the outputs and
 * hands over to launchProcess. Uninstall, launch and install share the same single-app lookup,
 * which reports an app that is not installed by throwing. The device reports failures through an
 * exception_ptr, which the helpers at the top rethrow or turn into text.
 */
#include "RIDuzudidodUravavi/Applications/SimulatorApplicationCommands.h"

#include "RIDuzudidodUravavi/Applications/ApplicationProperties.h"
#include "RIDuzudidodUravavi/Applications/SimulatorApplicationErrors.h"
#include "RIDuzudidodUravavi/Applications/SimulatorLaunchedApplication.h"
#include "RIDuzudidodUravavi/CoreSimulator/CoreSimulatorError.h"
#include "RIDuzudidodUravavi/LaunchCtl/SimulatorLaunchCtlCommands.h"
#include "RIDuzudidodUravavi/Simulator/Simulator.h"

#include "RADurerirEdad/Process/ProcessFetcher.h"
#include "RADurerirEdad/Targets/TargetConfiguration.h"
#include "RADurerirEdad/Text/CollectionInformation.h"

namespace riduzudidoduravavi {

using radureriredad::ApplicationInstallType;
using radureriredad::BundleDescriptor;
using radureriredad::FileBackedOutput;
using radureriredad::InstalledApplication;
using Install = SimulatorApplicationInstallError;

namespace {

// mapInstallFailure looks for this text inside the failure's description, and a match is what
// allows the retry. Changing the wording here turns the retry off.
const QString reinstallFailure = QStringLiteral("Failed to load Info.plist from bundle at path");

// Raises the device's own error when it gave one. Otherwise it makes one with code 0 that names
// the call, such as "The device failed installedAppsWithError:".
[[noreturn]] void throwDeviceError(std::exception_ptr error, const char* call)
{
    if (error)
        std::rethrow_exception(error);
    throw coresim::CoreSimulatorError(0, QStringLiteral("The device failed ") + QLatin1String(call));
}

// The error as the framework would describe its whole error object.
QString fullDescription(std::exception_ptr error)
{
    // Rethrowing is how the type held in an exception_ptr is found. Handlers are tried from top to
    // bottom, so the specific types have to stand before std::exception. A device error with code
    // 5 and message "x" ends in: Code=5 "x".
    try {
        std::rethrow_exception(error);
    } catch (const coresim::CoreSimulatorError& failure) {
        return QStringLiteral("Error Domain=") + QLatin1String(coresim::CoreSimulatorError::domain) + QStringLiteral(" Code=")
               + QString::number(failure.errorCode()) + QStringLiteral(" \"") + failure.message() + u'"';
    } catch (const duzudevi::UserFacingError& failure) {
        return failure.message();
    } catch (const std::exception& failure) {
        return QString::fromUtf8(failure.what());
    } catch (...) {
        return QString();
    }
}

QString plainText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        return duzudevi::UserFacingError::descriptionOf(failure);
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

// Throws what a failed install step becomes; returns only when the one
// retry is due.
void mapInstallFailure(std::exception_ptr failure, const duzudevi::CancellationToken& cancellation, bool mayRetry,
                       const Install& installFailed)
{
    // The failure is sorted by type. A cancellation passes through unchanged, an install refusal
    // is judged by its kind, and anything else may earn the retry.
    try {
        std::rethrow_exception(failure);
    } catch (const duzudevi::CancelledError&) {
        throw;
    } catch (const Install& refusal) {
        // A cancel that arrived while the step was failing takes precedence, so the caller sees
        // the cancellation and not an install error.
        cancellation.throwIfCancelled();
        // These four kinds describe a state the user can change, so they keep their own message.
        // Any other kind is replaced by the general installFailed.
        switch (refusal.kind()) {
        case Install::Kind::processSuspended:
        case Install::Kind::processDebuggerAttached:
        case Install::Kind::targetNotBooted:
        case Install::Kind::targetUnavailable:
            throw;
        default:
            throw installFailed;
        }
    } catch (...) {
        cancellation.throwIfCancelled();
        // The one path that returns normally. The caller passes mayRetry as false after the second
        // attempt, so the same text then ends in installFailed.
        if (mayRetry && fullDescription(failure).contains(reinstallFailure))
            return;
        throw installFailed;
    }
}

QStringList architectureTexts(const radureriredad::ArchitectureSet& architectures)
{
    QStringList texts;
    for (const radureriredad::BinaryArchitecture& architecture : architectures)
        texts.append(architecture.rawValue);
    return texts;
}

// An empty answer means that the question itself failed. Callers compare with true, so an
// unanswered question counts as no and does not block the install.
std::optional<bool> answerOrNone(const std::function<bool()>& question)
{
    try {
        return question();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QVariantMap environmentOption(const radureriredad::EnvironmentMap& environment)
{
    QVariantMap map;
    for (const auto& [name, value] : environment)
        map.insert(name, value);
    return map;
}

std::shared_ptr<FileBackedOutput> outputFor(const radureriredad::ApplicationOutput& output)
{
    return output.isNullDevice() ? FileBackedOutput::nullDevice() : FileBackedOutput::fifo(output.consumer);
}

// The vector is taken by value so that the coroutine frame owns the outputs while it is suspended.
// Each finish gets a fresh token that nobody cancels, and the outputs are finished one after
// another.
QCoro::Task<> finishAll(std::vector<std::shared_ptr<FileBackedOutput>> outputs)
{
    for (const std::shared_ptr<FileBackedOutput>& output : outputs)
        co_await output->finish(duzudevi::CancellationToken());
}

} // namespace

SimulatorApplicationCommands::SimulatorApplicationCommands(std::shared_ptr<Simulator> simulator)
    : m_simulator(std::move(simulator))
{
}

// The state is checked before availability, so a simulator that is not booted is reported as such,
// whatever the device says about itself. Both install and each attempt call this, because the
// state can change between them.
void SimulatorApplicationCommands::checkReadiness() const
{
    const radureriredad::TargetState state = m_simulator->state();
    if (state != radureriredad::TargetState::booted)
        throw Install::targetNotBooted(radureriredad::rawValue(radureriredad::stateString(state)));
    std::exception_ptr error;
    if (!m_simulator->device()->isAvailable(&error))
        throw Install::targetUnavailable(plainText(error));
}

QCoro::Task<InstalledApplication> SimulatorApplicationCommands::install(QString path, duzudevi::CancellationToken cancellation)
{
    checkReadiness();
    BundleDescriptor bundle;
    // Any reading error becomes one lookup error that carries the path but not the underlying
    // reason.
    try {
        bundle = BundleDescriptor::read(path, false);
    } catch (const std::exception&) {
        throw SimulatorApplicationLookupError::applicationInfoUnavailable(path);
    }
    // The lookup throws for an app that is not installed yet, which is the normal case for a first
    // install. A failed lookup therefore leaves this empty, and the system app check below is
    // skipped.
    std::optional<InstalledApplication> existing;
    try {
        existing = co_await installed(bundle.identifier);
    } catch (const std::exception&) {
    }
    if (existing && existing->installType == ApplicationInstallType::system)
        throw Install::installingSystemApplication(existing->description());
    if (!bundle.binary)
        throw Install::applicationMissingExecutable(path);
    // The host's architectures are widened to those compatible with them before the comparison.
    const radureriredad::ArchitectureSet host = radureriredad::hostMachineSupportedArchitectures();
    const radureriredad::ArchitectureSet simulatorArchitectures =
        radureriredad::TargetConfiguration::baseArchsToCompatibleArch({host.begin(), host.end()});
    const radureriredad::ArchitectureSet& binaryArchitectures = bundle.binary->architectures;
    // One common architecture is enough. A binary built for arm64 and x86_64 passes if the
    // simulator set holds either of them.
    const bool shared = std::any_of(binaryArchitectures.begin(), binaryArchitectures.end(),
                                    [&](const auto& architecture) { return simulatorArchitectures.count(architecture) > 0; });
    if (!shared)
        throw Install::unsupportedArchitectures(architectureTexts(binaryArchitectures), bundle.binary->path,
                                                architectureTexts(simulatorArchitectures));
    const QVariantMap options{{QStringLiteral("CFBundleIdentifier"), bundle.identifier}};
    co_return co_await retryingInstall(bundle, QUrl::fromLocalFile(bundle.path), options, std::move(cancellation));
}

// Parameters are taken by value because the coroutine can outlive the caller's arguments. The
// general error is built up front, since both rounds may need it.
QCoro::Task<InstalledApplication> SimulatorApplicationCommands::retryingInstall(BundleDescriptor bundle, QUrl url,
                                                                                 QVariantMap options,
                                                                                 duzudevi::CancellationToken cancellation)
{
    const Install installFailed = Install::installFailed(
        bundle.description(), QStringLiteral("[\"CFBundleIdentifier\": \"") + bundle.identifier + QStringLiteral("\"]"));
    // C++ does not allow co_await inside a catch handler, so the exception is stored here and the
    // second attempt is made after the block has ended.
    std::exception_ptr failure;
    try {
        co_await installAttempt(bundle, url, options, false, cancellation);
        // The device call takes no token, so a cancel that arrives during it is noticed here. The
        // app can then already be installed even though the caller gets a cancellation.
        cancellation.throwIfCancelled();
        InstalledApplication found = co_await installed(bundle.identifier);
        cancellation.throwIfCancelled();
        co_return found;
    } catch (...) {
        failure = std::current_exception();
    }
    // Coming back from this call means that the retry is due; in every other case it throws.
    mapInstallFailure(failure, cancellation, true, installFailed);
    failure = nullptr;
    try {
        co_await installAttempt(bundle, url, options, true, cancellation);
        cancellation.throwIfCancelled();
    } catch (...) {
        failure = std::current_exception();
    }
    // With mayRetry false the mapping always throws, so the lookup below is reached only after a
    // successful attempt.
    if (failure)
        mapInstallFailure(failure, cancellation, false, installFailed);
    // This lookup lies outside the try, so its error reaches the caller as it is. In the first
    // round a failed lookup goes through mapInstallFailure.
    InstalledApplication found = co_await installed(bundle.identifier);
    cancellation.throwIfCancelled();
    co_return found;
}

// Throws when launchctl finds a copy of the app that is stopped or has a debugger attached, and
// does nothing when the process search fails.
QCoro::Task<> SimulatorApplicationCommands::refuseSuspendedCopy(QString bundleID)
{
    std::optional<qint32> processIdentifier;
    try {
        // The search reports "nothing found" by throwing, so ordinary exceptions mean that there
        // is nothing to refuse. A cancellation must still get through, hence its own handler
        // first.
        processIdentifier = co_await processID(bundleID);
    } catch (const duzudevi::CancelledError&) {
        throw;
    } catch (const std::exception&) {
        // No single running copy.
    }
    if (!processIdentifier)
        co_return;
    const qint32 pid = *processIdentifier;
    const radureriredad::ProcessFetcher fetcher;
    // Both questions are asked before either is acted on, because the message for a suspended
    // process also says whether a debugger is attached.
    const std::optional<bool> stopped = answerOrNone([&] { return fetcher.isProcessStopped(pid); });
    const std::optional<bool> debugged = answerOrNone([&] { return fetcher.isDebuggerAttached(pid); });
    if (stopped == true)
        throw Install::processSuspended(bundleID, pid, debugged == true);
    if (debugged == true)
        throw Install::processDebuggerAttached(bundleID, pid);
}

QCoro::Task<> SimulatorApplicationCommands::installAttempt(BundleDescriptor bundle, QUrl url, QVariantMap options,
                                                           bool retrying, duzudevi::CancellationToken cancellation)
{
    checkReadiness();
    co_await refuseSuspendedCopy(bundle.identifier);
    if (retrying)
        m_simulator->logger()->log(QStringLiteral("Retrying install due to reinstall bug"));
    // The last point at which a cancel can still keep the device from starting this attempt.
    cancellation.throwIfCancelled();
    std::exception_ptr error;
    if (!m_simulator->device()->installApplication(url, options, &error))
        throwDeviceError(error, "installApplication:withOptions:error:");
}

// An app that is not installed is an exception here, not an empty result. If the device gives no
// error of its own, the caller gets code 0 with the name of the call.
QCoro::Task<InstalledApplication> SimulatorApplicationCommands::installed(QString bundleID)
{
    const std::shared_ptr<coresim::SimDevice>& device = m_simulator->device();
    std::exception_ptr error;
    if (!device->applicationIsInstalled(bundleID, &error))
        throwDeviceError(error, "applicationIsInstalled:type:error:");
    const std::optional<QVariantMap> properties = device->propertiesOfApplication(bundleID, &error);
    if (!properties)
        throwDeviceError(error, "propertiesOfApplication:error:");
    co_return installedApplicationFromProperties(*properties);
}

// Failing to get the list at all throws, while an entry that is not a dictionary is passed over,
// so one odd entry does not hide the other apps.
QCoro::Task<QList<InstalledApplication>> SimulatorApplicationCommands::installed()
{
    std::exception_ptr error;
    const std::optional<QVariantMap> applications = m_simulator->device()->installedApps(&error);
    if (!applications)
        throwDeviceError(error, "installedAppsWithError:");
    QList<InstalledApplication> found;
    for (const QVariant& properties : *applications) {
        if (properties.typeId() != QMetaType::QVariantMap)
            continue;
        try {
            found.append(installedApplicationFromProperties(properties.toMap()));
        } catch (const std::exception&) {
            // An app whose dictionary does not read is left out.
        }
    }
    co_return found;
}

QCoro::Task<> SimulatorApplicationCommands::uninstall(QString bundleID)
{
    // This lookup also guards the steps below: an unknown app throws here, and a system app is
    // refused before anything is killed.
    const InstalledApplication application = co_await installed(bundleID);
    if (application.installType == ApplicationInstallType::system)
        throw SimulatorApplicationUninstallError::uninstallingSystemApplication(application.description());
    try {
        co_await kill(bundleID);
    } catch (const std::exception&) {
        // An app that is not running is uninstalled all the same.
    }
    std::exception_ptr error;
    // The device's error, which may be null, travels inside the uninstall error and is not thrown
    // directly.
    if (!m_simulator->device()->uninstallApplication(bundleID, {}, &error))
        throw SimulatorApplicationUninstallError::uninstallFailed(bundleID, error);
}

// The device call is synchronous, so the coroutine ends without suspending. Uninstall ignores a
// failure from here, while launch passes it on to its caller.
QCoro::Task<> SimulatorApplicationCommands::kill(QString bundleID)
{
    std::exception_ptr error;
    if (!m_simulator->device()->terminateApplication(bundleID, &error))
        throwDeviceError(error, "terminateApplicationWithID:error:");
    co_return;
}

QCoro::Task<std::map<QString, qint32>> SimulatorApplicationCommands::running()
{
    const QRegularExpression expression(QStringLiteral("UIKitApplication:"));
    if (!expression.isValid())
        throw SimulatorApplicationLookupError::servicePatternConstructionFailed();
    SimulatorLaunchCtlCommands launchctl(m_simulator);
    const ServiceProcessIdentifiers services = co_await launchctl.serviceNamesAndProcessIdentifiers(expression);
    std::map<QString, qint32> applications;
    // A service whose name yields no bundle identifier is skipped. If two services yield the same
    // one, the later in iteration order replaces the earlier, since the map holds one process per
    // app.
    for (const auto& [serviceName, processIdentifier] : services) {
        if (const std::optional<QString> bundleID = SimulatorLaunchCtlCommands::extractApplicationBundleIdentifier(serviceName))
            applications[*bundleID] = processIdentifier;
    }
    co_return applications;
}

QCoro::Task<qint32> SimulatorApplicationCommands::processID(QString bundleID)
{
    // Escaping makes the dots in the identifier match literally. The ending demands a "[" or the
    // end of the name, so a search for com.example.app finds
    // "UIKitApplication:com.example.app[1a2b]" but not the service of com.example.app2.
    const QRegularExpression expression(QStringLiteral("UIKitApplication:") + QRegularExpression::escape(bundleID)
                                        + QStringLiteral("(\\[|$)"));
    if (!expression.isValid())
        throw SimulatorApplicationLookupError::searchPatternConstructionFailed(bundleID);
    SimulatorLaunchCtlCommands launchctl(m_simulator);
    const ServiceNameAndProcessIdentifier found = co_await launchctl.firstServiceNameAndProcessIdentifier(expression);
    co_return found.processIdentifier;
}

QString SimulatorApplicationCommands::pathRelativeToDataFolder(const QString& path, const QString& dataFolder)
{
    if (!path.startsWith(u'/'))
        return path;
    // Empty parts are skipped, so a trailing slash does not count: "/a/b/data/" gives 3
    // components, as "/a/b/data" does.
    qsizetype components = dataFolder.split(u'/', Qt::SkipEmptyParts).size();
    // The root counts as a component too, which makes 4 in that example. The extra "../" is
    // harmless, because the parent of the root directory is the root itself.
    if (dataFolder.startsWith(u'/'))
        ++components;
    QString relative;
    for (qsizetype index = 0; index < components; ++index)
        relative += QStringLiteral("../");
    // mid(1) drops the leading slash, since the last "../" already ends in one.
    return relative + path.mid(1);
}

QCoro::Task<std::shared_ptr<radureriredad::LaunchedApplication>>
SimulatorApplicationCommands::launch(radureriredad::ApplicationLaunchConfiguration configuration)
{
    using radureriredad::ApplicationLaunchMode;
    // Any lookup failure counts as "not installed" here, and its description is kept in the
    // message so that the real cause stays visible.
    try {
        co_await installed(configuration.bundleID);
    } catch (const std::exception& failure) {
        throw SimulatorApplicationLaunchError::launchingUninstalledApplication(
            configuration.bundleID, duzudevi::UserFacingError::descriptionOf(failure));
    }
    if (configuration.launchMode == ApplicationLaunchMode::foregroundIfRunning && configuration.waitForDebugger)
        throw SimulatorApplicationLaunchError::foregroundIfRunningIncompatibleWithWaitForDebugger();
    // With foregroundIfRunning a running copy is wanted, so it is neither searched for nor killed,
    // and the launch request goes straight to the device.
    if (configuration.launchMode != ApplicationLaunchMode::foregroundIfRunning) {
        std::optional<qint32> running;
        try {
            running = co_await processID(configuration.bundleID);
        } catch (const std::exception&) {
            // Not running as far as launchctl tells.
        }
        // A service listed without a process (-1) is no running copy.
        if (running && *running > 0) {
            if (configuration.launchMode == ApplicationLaunchMode::failIfRunning)
                throw SimulatorApplicationLaunchError::applicationAlreadyRunning(configuration.bundleID, *running);
            // Reached by the modes other than failIfRunning and foregroundIfRunning: the old copy
            // is ended first, and if that fails the launch fails with it.
            co_await kill(configuration.bundleID);
        }
    }
    // Opened outside the try: if this first output fails, there is nothing to clean up yet.
    std::vector<std::shared_ptr<FileBackedOutput>> outputs{outputFor(configuration.stdOut)};
    std::exception_ptr failure;
    // From here on a failure is stored instead of thrown, because the outputs opened so far must
    // be finished first and co_await cannot be used in a handler.
    try {
        outputs.push_back(outputFor(configuration.stdErr));
    } catch (...) {
        failure = std::current_exception();
    }
    std::optional<qint32> processIdentifier;
    if (!failure) {
        try {
            // outputs[1] exists here, since a failure to open it would have skipped this block.
            // The configuration is copied into the call, so it is still whole when it is moved
            // into the result below.
            processIdentifier = co_await launchProcess(configuration, outputs[0]->path(), outputs[1]->path());
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // On failure the outputs are finished here. On success the launched application takes them
    // over, and the process identifier is certain to be set.
    if (failure) {
        co_await finishAll(outputs);
        std::rethrow_exception(failure);
    }
    co_return std::make_shared<SimulatorLaunchedApplication>(m_simulator, std::move(configuration), std::move(outputs),
                                                             *processIdentifier);
}

QCoro::Task<qint32> SimulatorApplicationCommands::launchProcess(radureriredad::ApplicationLaunchConfiguration configuration,
                                                                std::optional<QString> standardOutputPath,
                                                                std::optional<QString> standardErrorPath)
{
    using radureriredad::CollectionInformation::oneLineDescription;
    // A local owner keeps the simulator alive across the co_await. After that point this method
    // uses locals only and does not touch its members.
    std::shared_ptr<Simulator> simulator = m_simulator;
    // The output paths are handed over relative to this folder, so a device without one cannot be
    // launched on.
    const std::optional<QString> dataFolder = simulator->device()->dataPath();
    if (!dataFolder)
        throw SimulatorApplicationLaunchError::noDataDirectory(configuration.bundleID);
    QVariantMap options{{QStringLiteral("arguments"), configuration.arguments},
                        {QStringLiteral("environment"), environmentOption(configuration.environment)}};
    // The key is added only when waiting is wanted; otherwise it is left out rather than set to 0.
    if (configuration.waitForDebugger)
        options.insert(QStringLiteral("wait_for_debugger"), 1);
    // Without a path the key is left out of the options, and the same holds for stderr below.
    if (standardOutputPath)
        options.insert(QStringLiteral("stdout"), pathRelativeToDataFolder(*standardOutputPath, *dataFolder));
    if (standardErrorPath)
        options.insert(QStringLiteral("stderr"), pathRelativeToDataFolder(*standardErrorPath, *dataFolder));
    // The map is copied into a list of pairs, the form in which propertyValueText also passes its
    // entries to oneLineDescription.
    std::vector<std::pair<QString, QString>> environment(configuration.environment.begin(), configuration.environment.end());
    const QString bundleID = configuration.bundleID;
    simulator->logger()->log(QStringLiteral("Launching Application ") + bundleID + QStringLiteral(" with ")
                             + oneLineDescription(configuration.arguments) + u' ' + oneLineDescription(environment));
    std::exception_ptr failure;
    qint32 processIdentifier = 0;
    try {
        processIdentifier = co_await simulator->device()->launchApplicationAsync(bundleID, options);
    } catch (...) {
        failure = std::current_exception();
    }
    // The failure is logged here and rethrown unchanged, so launch can finish the outputs and pass
    // the same error on.
    if (failure) {
        simulator->logger()->log(QStringLiteral("Failed to launch Application ") + bundleID + u' ' + plainText(failure));
        std::rethrow_exception(failure);
    }
    simulator->logger()->log(QStringLiteral("Launched Application ") + bundleID + QStringLiteral(" with pid ")
                             + QString::number(processIdentifier));
    co_return processIdentifier;
}

} // namespace riduzudidoduravavi
