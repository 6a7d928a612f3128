#include "RIDuzudidodUravavi/Defaults/SimulatorDefaults.h"

#include "RIDuzudidodUravavi/Defaults/SimulatorDefaultsError.h"
#include "RIDuzudidodUravavi/LaunchCtl/SimulatorLaunchCtlCommands.h"
#include "RIDuzudidodUravavi/Processes/SimulatorRuntimeRoot.h"
#include "RIDuzudidodUravavi/Processes/SimulatorRuntimeToolCommands.h"
#include "RIDuzudidodUravavi/Processes/StrictUtf8.h"
#include "RIDuzudidodUravavi/Simulator/Simulator.h"

#include "RADurerirEdad/Binaries/BinaryDescriptor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace riduzudidoduravavi {

using duzudevi::PropertyList;
using radureriredad::TargetState;

namespace {

const QString globalDomain = QStringLiteral("Apple Global Domain");
const QString locationDaemon = QStringLiteral("locationd");
const QString clientsPlistPath = QStringLiteral("Library/Caches/locationd/clients.plist");

QString withoutOuterLineBreaks(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto isLineBreak = [](QChar character) { return character == u'\n' || character == u'\r'; };
    while (start < end && isLineBreak(text[start]))
        ++start;
    while (end > start && isLineBreak(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

// The clients list on disk, or an empty one when there is none; a file
// that is no property-list dictionary is refused, never written over.
PropertyList::Dictionary existingClients(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return {};
    const std::optional<PropertyList> list = file.open(QIODevice::ReadOnly) ? PropertyList::read(file.readAll()) : std::nullopt;
    if (!list || !list->dictionary())
        throw SimulatorDefaultsError::unreadablePlist(path);
    return *list->dictionary();
}

} // namespace

SimulatorDefaults::SimulatorDefaults(std::shared_ptr<Simulator> simulator)
    : m_simulator(std::move(simulator))
{
}

PropertyList SimulatorDefaults::locationClient(const QString& bundleID)
{
    return PropertyList::Dictionary{
        {QStringLiteral("Whitelisted"), false},
        {QStringLiteral("BundleId"), bundleID},
        {QStringLiteral("SupportedAuthorizationMask"), 3},
        {QStringLiteral("Authorization"), 2},
        {QStringLiteral("Authorized"), true},
        {QStringLiteral("Executable"), QString()},
        {QStringLiteral("Registered"), QString()},
    };
}

QCoro::Task<QString> SimulatorDefaults::run(DefaultsCommand command)
{
    std::shared_ptr<Simulator> simulator = m_simulator;
    const std::optional<QString> root = simulatorRuntimeRoot(*simulator);
    if (!root)
        throw SimulatorDefaultsError::toolWithoutRuntimeRoot();
    const QString expected = QDir(*root).filePath(QStringLiteral("usr/bin/defaults"));
    QString tool;
    try {
        tool = radureriredad::BinaryDescriptor::read(expected).path;
    } catch (const duzudevi::UserFacingError& error) {
        throw SimulatorDefaultsError::toolNotFound(expected, error.message());
    }
    const SimulatorRuntimeToolCommands tools(simulator);
    const radureriredad::EnvironmentMap noVariables;
    const InSimulatorToolOutput output = co_await tools.run(tool, command.arguments, noVariables);
    const QString standardError = strictUtf8OrEmpty(output.standardError);
    const QString joined = command.arguments.join(u' ');
    if (output.exitCode != 0) {
        if (!command.accepts(output.exitCode))
            throw SimulatorDefaultsError::commandFailed(joined, output.exitCode, standardError);
        simulator->logger()->log(QStringLiteral("defaults ") + joined + QStringLiteral(" exited with code ")
                                 + QString::number(output.exitCode) + QStringLiteral(": ") + standardError);
    }
    co_return withoutOuterLineBreaks(strictUtf8OrEmpty(output.standardOutput));
}

QCoro::Task<> SimulatorDefaults::setPreference(QString key, QString value, std::optional<QString> type,
                                               std::optional<QString> domain)
{
    co_await run(DefaultsCommand::write(domain.value_or(globalDomain), key, type.value_or(QStringLiteral("string")), value));
}

QCoro::Task<QString> SimulatorDefaults::currentPreference(QString key, std::optional<QString> domain)
{
    co_return co_await run(DefaultsCommand::read(domain.value_or(globalDomain), key));
}

SimulatorDefaults::LocationTarget SimulatorDefaults::locationTarget(const QString& action) const
{
    const TargetState state = m_simulator->state();
    if (state != TargetState::booted && state != TargetState::shutdown)
        throw SimulatorDefaultsError::invalidState(state, action);
    const std::optional<QString> data = m_simulator->device()->dataPath();
    if (!data)
        throw SimulatorDefaultsError::noDataDirectory();
    return {QDir(*data).filePath(clientsPlistPath), state == TargetState::booted};
}

QCoro::Task<> SimulatorDefaults::withLocationdStopped(bool booted, std::function<QCoro::Task<>()> change)
{
    std::shared_ptr<Simulator> simulator = m_simulator;
    SimulatorLaunchCtlCommands launchctl(simulator);
    if (booted)
        co_await launchctl.stopService(locationDaemon);
    std::exception_ptr failure;
    try {
        co_await change();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && booted) {
        // A failed change must not leave the simulator without its location service.
        try {
            co_await launchctl.startService(locationDaemon);
        } catch (const std::exception& restart) {
            simulator->logger()->log(QStringLiteral("Could not restart locationd after a failed change: ")
                                     + duzudevi::UserFacingError::descriptionOf(restart));
        }
    }
    if (failure)
        std::rethrow_exception(failure);
    if (booted)
        co_await launchctl.startService(locationDaemon);
}

QCoro::Task<> SimulatorDefaults::amendClients(QString clientsPlist, QStringList bundleIDs)
{
    PropertyList::Dictionary clients = existingClients(clientsPlist);
    for (const QString& bundleID : bundleIDs)
        clients[bundleID] = locationClient(bundleID);
    const QString temporary = QDir(m_simulator->auxillaryDirectory()).filePath(QStringLiteral("temporary.plist"));
    if (!QDir().mkpath(QFileInfo(temporary).path()))
        throw SimulatorDefaultsError::couldNotCreateDirectory(temporary, QStringLiteral("The folder cannot be created"));
    QSaveFile file(temporary);
    if (!file.open(QIODevice::WriteOnly) || file.write(PropertyList(clients).xml()) < 0 || !file.commit())
        throw SimulatorDefaultsError::couldNotWritePlist(temporary);
    co_await run(DefaultsCommand::import(clientsPlist, temporary));
}

QCoro::Task<> SimulatorDefaults::deleteClients(QString clientsPlist, QStringList bundleIDs)
{
    for (const QString& bundleID : bundleIDs)
        co_await run(DefaultsCommand::remove(clientsPlist, bundleID));
}

QCoro::Task<> SimulatorDefaults::approveLocationServices(QStringList bundleIDs)
{
    const LocationTarget target = locationTarget(QStringLiteral("amend"));
    std::function<QCoro::Task<>()> change = [this, target, bundleIDs] { return amendClients(target.clientsPlist, bundleIDs); };
    co_await withLocationdStopped(target.booted, std::move(change));
}

QCoro::Task<> SimulatorDefaults::revokeLocationServices(QStringList bundleIDs)
{
    const LocationTarget target = locationTarget(QStringLiteral("modify"));
    std::function<QCoro::Task<>()> change = [this, target, bundleIDs] { return deleteClients(target.clientsPlist, bundleIDs); };
    co_await withLocationdStopped(target.booted, std::move(change));
}

} // namespace riduzudidoduravavi
