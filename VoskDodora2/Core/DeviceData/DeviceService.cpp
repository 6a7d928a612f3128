/*
 * Maps each kind of device data to the D-Bus service behind it, checks whether that service can be
 * had, and words the refusal when it cannot. requiredBy() gives the service; a caller passes it to
 * isOnBus(), which picks the bus and leaves the name check to isNameOnBus(), and on false to
 * missingSentence() with the same kind.
 */
#include "Core/DeviceData/DeviceService.h"

#include <QDBusConnectionInterface>
#include <QDBusReply>

namespace vosk {

using duzudevi::DeviceIntegrationKind;

namespace {

QString whatIsMissing(DeviceIntegrationKind kind)
{
    switch (kind) {
    case DeviceIntegrationKind::calendar:
        return QStringLiteral("your calendars");
    case DeviceIntegrationKind::reminders:
        return QStringLiteral("your reminders");
    case DeviceIntegrationKind::contacts:
        return QStringLiteral("your contacts");
    case DeviceIntegrationKind::photos:
        return QStringLiteral("your photos");
    case DeviceIntegrationKind::maps:
        return QStringLiteral("your location");
    }
    // Reached only by a value outside the enumerators; the wording still fits the sentence in
    // missingSentence().
    return QStringLiteral("this data");
}

} // namespace

std::optional<DeviceService> DeviceService::requiredBy(DeviceIntegrationKind kind)
{
    switch (kind) {
    case DeviceIntegrationKind::calendar:
    case DeviceIntegrationKind::reminders:
    case DeviceIntegrationKind::contacts:
        return DeviceService{QDBusConnection::SessionBus, QStringLiteral("org.gnome.evolution.dataserver.Sources5"),
                             QStringLiteral("Evolution Data Server")};
    case DeviceIntegrationKind::maps:
        return DeviceService{QDBusConnection::SystemBus, QStringLiteral("org.freedesktop.GeoClue2"),
                             QStringLiteral("the GeoClue location service")};
    case DeviceIntegrationKind::photos:
        // None means there is no service to look for, not that one is missing.
        return std::nullopt;
    }
    return std::nullopt;
}

bool DeviceService::isOnBus(const DeviceService& service)
{
    const QDBusConnection connection = service.bus == QDBusConnection::SystemBus ? QDBusConnection::systemBus()
                                                                                  : QDBusConnection::sessionBus();
    return isNameOnBus(connection, service.name);
}

bool DeviceService::isNameOnBus(const QDBusConnection& connection, const QString& name)
{
    QDBusConnectionInterface* bus = connection.interface();
    // Without a connection there is no one to ask, so the service counts as unavailable.
    if (!connection.isConnected() || !bus)
        return false;
    const QDBusReply<bool> running = bus->isServiceRegistered(name);
    // A failed reply is treated like "not running", and the activatable names are still asked for.
    if (running.isValid() && running.value())
        return true;
    // A service that is installed but idle is not registered yet; the bus lists it here and can
    // start it when it is called.
    const QDBusReply<QStringList> activatable = bus->activatableServiceNames();
    return activatable.isValid() && activatable.value().contains(name);
}

QString DeviceService::missingSentence(DeviceIntegrationKind kind, const DeviceService& service)
{
    // Both values go in through one arg() call, so a "%" sequence inside either is not replaced in
    // turn. For contacts it reads "Tarnwick cannot use your contacts because Evolution Data Server
    // is not available on this computer."
    return QStringLiteral("Tarnwick cannot use %1 because %2 is not available on this computer.")
        .arg(whatIsMissing(kind), service.displayName);
}

} // namespace vosk
