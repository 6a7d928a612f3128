/*
 * Finds the host path or paths behind a place in the simulator, wraps them in a ContainedRoot and
 * awaits the caller's body with it. The supported methods do their lookup first and call lend
 * last, so a failed lookup throws before the body starts. Root and media access build on
 * dataFolder, while the two methods for all containers build a map of names to paths from
 * installedApps. The remaining methods go through refused, which throws.
 */
#include "RIDuzudidodUravavi/Files/SimulatorFileCommands.h"

#include "RIDuzudidodUravavi/Applications/SimulatorApplicationCommands.h"
#include "RIDuzudidodUravavi/CoreSimulator/CoreSimulatorError.h"
#include "RIDuzudidodUravavi/Simulator/Simulator.h"

#include "RADurerirEdad/Containers/ContainedRoot.h"

#include <QDir>
#include <QUrl>

namespace riduzudidoduravavi {

using radureriredad::ContainedRoot;

namespace {

// Shared by the three errors below, so only their text tells them apart.
const QString fileErrorCode = QStringLiteral("simulator_file_error");

QCoro::Task<> refused(QString operation)
{
    // The co_return below is never reached but makes this function a coroutine, so the exception
    // is kept in the task and comes out when the task is awaited.
    throw SimulatorFileError::unsupportedOnSimulators(operation);
    co_return;
}

QCoro::Task<> lend(std::shared_ptr<ContainedRoot> container, radureriredad::FileCommands::Body body)
{
    // Both arguments are taken by value, so the coroutine frame keeps the body alive until its
    // task has finished.
    co_await body(std::move(container));
}

} // namespace

SimulatorFileError SimulatorFileError::noDataContainer(const QString& applicationDescription)
{
    return {QStringLiteral("No data container present for application ") + applicationDescription, fileErrorCode};
}

SimulatorFileError SimulatorFileError::noDataDirectory(const QString& simulatorDescription)
{
    return {QStringLiteral("No data directory for ") + simulatorDescription + QStringLiteral(", it may not have been booted"),
            fileErrorCode};
}

SimulatorFileError SimulatorFileError::unsupportedOnSimulators(const QString& operation)
{
    return {operation + QStringLiteral(" not supported on simulators"), fileErrorCode};
}

SimulatorFileCommands::SimulatorFileCommands(std::shared_ptr<Simulator> simulator)
    : m_simulator(std::move(simulator))
{
}

QString SimulatorFileCommands::dataFolder() const
{
    const std::optional<QString> data = m_simulator->device()->dataPath();
    if (!data)
        throw SimulatorFileError::noDataDirectory(m_simulator->description());
    return *data;
}

QVariantMap SimulatorFileCommands::installedApps() const
{
    std::exception_ptr error;
    const std::optional<QVariantMap> applications = m_simulator->device()->installedApps(&error);
    // The call can return nothing and leave error unset. Rethrowing a null pointer is undefined,
    // so a CoreSimulatorError with code 0 takes its place.
    if (!applications)
        std::rethrow_exception(error ? error : std::make_exception_ptr(coresim::CoreSimulatorError(
                                                   0, QStringLiteral("The device listed no applications"))));
    return *applications;
}

QCoro::Task<> SimulatorFileCommands::withContainerApplication(QString bundleID, Body body)
{
    SimulatorApplicationCommands applications(m_simulator);
    const radureriredad::InstalledApplication application = co_await applications.installed(bundleID);
    // An application can be installed without a data container; this check must come before the
    // optional is dereferenced below.
    if (!application.dataContainer)
        throw SimulatorFileError::noDataContainer(application.description());
    co_await lend(std::make_shared<ContainedRoot>(*application.dataContainer), std::move(body));
}

QCoro::Task<> SimulatorFileCommands::withAuxiliary(Body body)
{
    // Does not go through dataFolder, so a missing data path does not stop it.
    co_await lend(std::make_shared<ContainedRoot>(m_simulator->auxillaryDirectory()), std::move(body));
}

QCoro::Task<> SimulatorFileCommands::withApplicationContainers(Body body)
{
    std::map<QString, QString> mapping;
    const QVariantMap applications = installedApps();
    for (auto application = applications.begin(); application != applications.end(); ++application) {
        // A value that is not a map, or lacks the key, yields an invalid QVariant. Such an
        // application fails the type test below and is left out, without failing the whole call.
        const QVariant container = application.value().toMap().value(QStringLiteral("DataContainer"));
        if (container.typeId() == QMetaType::QUrl)
            mapping[application.key()] = container.toUrl().path();
    }
    // With no containers found the map is empty, and the body is still called.
    co_await lend(std::make_shared<ContainedRoot>(std::move(mapping)), std::move(body));
}

QCoro::Task<> SimulatorFileCommands::withGroupContainers(Body body)
{
    std::map<QString, QString> mapping;
    const QVariantMap applications = installedApps();
    for (const QVariant& properties : applications) {
        const QVariantMap groups = properties.toMap().value(QStringLiteral("GroupContainers")).toMap();
        for (auto group = groups.begin(); group != groups.end(); ++group) {
            if (group.value().typeId() == QMetaType::QUrl)
                mapping[group.key()] = group.value().toUrl().path();
        }
    }
    co_await lend(std::make_shared<ContainedRoot>(std::move(mapping)), std::move(body));
}

QCoro::Task<> SimulatorFileCommands::withRootFilesystem(Body body)
{
    // The root lent here is the simulator's data folder, not the root of the host.
    co_await lend(std::make_shared<ContainedRoot>(dataFolder()), std::move(body));
}

QCoro::Task<> SimulatorFileCommands::withMediaDirectory(Body body)
{
    // filePath only joins the two parts; it does not check that the folder exists.
    co_await lend(std::make_shared<ContainedRoot>(QDir(dataFolder()).filePath(QStringLiteral("Media"))), std::move(body));
}

// The body is unnamed because it is dropped. The operation text opens the message:
// "withProvisioningProfiles(body:) not supported on simulators".
QCoro::Task<> SimulatorFileCommands::withProvisioningProfiles(Body)
{
    co_await refused(QStringLiteral("withProvisioningProfiles(body:)"));
}

QCoro::Task<> SimulatorFileCommands::withMDMProfiles(Body)
{
    co_await refused(QStringLiteral("withMDMProfiles(body:)"));
}

QCoro::Task<> SimulatorFileCommands::withSpringboardIconLayout(Body)
{
    co_await refused(QStringLiteral("withSpringboardIconLayout(body:)"));
}

QCoro::Task<> SimulatorFileCommands::withWallpaper(Body)
{
    co_await refused(QStringLiteral("withWallpaper(body:)"));
}

QCoro::Task<> SimulatorFileCommands::withDiskImages(Body)
{
    co_await refused(QStringLiteral("withDiskImages(body:)"));
}

QCoro::Task<> SimulatorFileCommands::withSymbols(Body)
{
    co_await refused(QStringLiteral("withSymbols(body:)"));
}

} // namespace riduzudidoduravavi
