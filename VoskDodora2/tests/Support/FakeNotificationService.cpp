/*
 * Records what clients ask of the fake notification service and answers with ids, capabilities or
 * an error, and sends the click signal.
 */
#include "Support/FakeNotificationService.h"

namespace vosk::testing {

void FakeNotificationService::sendFrom(QDBusConnection bus, uint id, const QString& action)
{
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                     QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("ActionInvoked"));
    // The id goes before the action: argument order makes up the signal's signature, which
    // receivers are matched on.
    signal << id << action;
    bus.send(signal);
}

uint FakeNotificationService::Notify(const QString&, uint replacesID, const QString&, const QString& summary,
                                     const QString& body, const QStringList& actions, const QVariantMap& hints, int)
{
    notified.append({replacesID, summary, body, actions, hints});
    // A replacement keeps the id it names; new notifications count up from 41.
    return replacesID != 0 ? replacesID : ++m_lastID;
}

QStringList FakeNotificationService::GetCapabilities(const QDBusMessage& message)
{
    if (capabilitiesFail) {
        // Stops Qt from replying with the return value, so the caller gets only the error sent by
        // hand and the empty list is discarded.
        message.setDelayedReply(true);
        m_bus.send(message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("No such method")));
        return {};
    }
    return capabilities;
}

} // namespace vosk::testing
