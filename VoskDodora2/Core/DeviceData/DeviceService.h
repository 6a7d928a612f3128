#pragma once

#include "Integrations/DeviceIntegrationKind.h"

#include <QDBusConnection>
#include <QString>

#include <optional>

namespace vosk {

// A D-Bus service that one kind of this computer's data comes from.
struct DeviceService {
    QDBusConnection::BusType bus = QDBusConnection::SessionBus;
    QString name;
    // How a sentence names it for the person.
    QString displayName;

    bool operator==(const DeviceService&) const = default;

    // Evolution Data Server's source registry for calendars, reminders and
    // contacts, GeoClue for location and maps; none for photos, which are files.
    static std::optional<DeviceService> requiredBy(duzudevi::DeviceIntegrationKind kind);

    // Running on its bus, or there to be started by the bus on first call.
    static bool isOnBus(const DeviceService& service);
    // The same, for a name on the given connection.
    static bool isNameOnBus(const QDBusConnection& connection, const QString& name);

    // The plain sentence for a kind whose service is missing.
    static QString missingSentence(duzudevi::DeviceIntegrationKind kind, const DeviceService& service);
};

} // namespace vosk
