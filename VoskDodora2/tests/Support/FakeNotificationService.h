#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

namespace vosk::testing {

// The desktop's notification service as a test plays it: it numbers what
// it is given, records the calls and sends the signals a click or a close
// would send.
class FakeNotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Notified {
        uint replacesID;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
    };

    explicit FakeNotificationService(QDBusConnection bus)
        : m_bus(std::move(bus))
    {
    }

    bool registerOnBus()
    {
        return m_bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this, QDBusConnection::ExportAllSlots)
            && m_bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
    }

    QList<Notified> notified;
    QList<uint> closed;
    // What GetCapabilities answers; "body-markup" makes clients escape bodies.
    QStringList capabilities;
    // GetCapabilities answers with an error instead, as a server that does not have it.
    bool capabilitiesFail = false;

    // What a click on the notification sends.
    void click(uint id, const QString& action = QStringLiteral("default")) { sendFrom(m_bus, id, action); }

    // The same signal from any connection, as an impostor on the bus could send it.
    static void sendFrom(QDBusConnection bus, uint id, const QString& action);

public slots:
    uint Notify(const QString&, uint replacesID, const QString&, const QString& summary, const QString& body,
                const QStringList& actions, const QVariantMap& hints, int expireTimeout);

    void CloseNotification(uint id) { closed.append(id); }
    QStringList GetCapabilities(const QDBusMessage& message);

private:
    QDBusConnection m_bus;
    uint m_lastID = 40;
};

// The dock's side of the launcher entry: the badge updates it hears.
class LauncherEntryListener : public QObject {
    Q_OBJECT

public:
    QList<QVariantMap> updates;

public slots:
    void update(const QString&, const QVariantMap& properties) { updates.append(properties); }
};

} // namespace vosk::testing
