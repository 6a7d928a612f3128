/*
 * Posts, replaces and closes notifications over D-Bus and routes clicks back to the app. Two
 * hashes mirror each other: one leads from the app's identifier to the service's number, the other
 * from that number to the identifier and user info. post() fills both from the reply, and forget()
 * clears both, whether the app removes a notification or the service reports it closed. Signals
 * are acted on only if they come from the service's present owner and carry a number recorded
 * here.
 */
#include "Core/Notifications/DesktopNotificationCenter.h"

#include "Core/DeepLinks/OpenURLChannel.h"
#include "Core/Notifications/NotificationExcerpt.h"

#include "Configuration/Vidiv.h"

#include <QDBusConnectionInterface>
#include <QDBusReply>

namespace vosk {

namespace {

const QString notificationsPath = QStringLiteral("/org/freedesktop/Notifications");
const QString notificationsInterface = QStringLiteral("org.freedesktop.Notifications");
const QString launcherEntryInterface = QStringLiteral("com.canonical.Unity.LauncherEntry");

// The return type matters: the urgency hint travels as a D-Bus byte, and an int would be sent as
// another type.
uchar urgencyLevel(NotificationUrgency urgency)
{
    switch (urgency) {
    case NotificationUrgency::low:
        return 0;
    case NotificationUrgency::normal:
        return 1;
    case NotificationUrgency::critical:
        return 2;
    }
    // Reached only by a value outside the enumeration, which counts as normal.
    return 1;
}

// A server that renders markup in bodies would read outside text (an
// address, a server's message) as markup, links and images included.
QString bodyText(const QString& body, bool rendersMarkup)
{
    const QString excerpt = NotificationExcerpt::of(body);
    return rendersMarkup ? excerpt.toHtmlEscaped() : excerpt;
}

// A replacesID of 0 asks the service for a new notification; another number asks it to update that
// one in place.
QDBusMessage notifyCall(const LocalNotification& notification, uint replacesID, bool rendersMarkup)
{
    QDBusMessage call = QDBusMessage::createMethodCall(DesktopNotificationCenter::serviceName, notificationsPath,
                                                       notificationsInterface, QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("urgency"), QVariant::fromValue(urgencyLevel(notification.urgency))},
                            {QStringLiteral("desktop-entry"), OpenURLChannel::applicationID}};
    // The order is fixed by the Notify signature. Actions go as pairs of key and label, so
    // "default" is labelled "Open", and the final -1 leaves the display time to the service.
    call << QStringLiteral("Tarnwick") << replacesID << OpenURLChannel::applicationID << notification.title
         << bodyText(notification.body, rendersMarkup)
         << QStringList{DesktopNotificationCenter::defaultAction, QStringLiteral("Open")} << hints << -1;
    return call;
}

} // namespace

DesktopNotificationCenter::DesktopNotificationCenter(QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus))
{
    // The slots take the message as a last parameter so that they can check its sender. The text
    // in SLOT must match their declared parameters, as it is looked up at run time.
    m_bus.connect(serviceName, notificationsPath, notificationsInterface, QStringLiteral("ActionInvoked"), this,
                  SLOT(actionInvoked(uint, QString, QDBusMessage)));
    m_bus.connect(serviceName, notificationsPath, notificationsInterface, QStringLiteral("NotificationClosed"), this,
                  SLOT(notificationClosed(uint, uint, QDBusMessage)));
}

void DesktopNotificationCenter::setTapHandler(TapHandler handler)
{
    m_tapHandler = std::move(handler);
}

bool DesktopNotificationCenter::post(const LocalNotification& notification)
{
    const uint replacesID = m_idsByIdentifier.value(notification.identifier, 0);
    // The call waits for its reply because the number in it is needed for the hashes below.
    const QDBusReply<uint> reply = m_bus.call(notifyCall(notification, replacesID, rendersBodyMarkup()));
    if (!reply.isValid()) {
        duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning, QStringLiteral("Desktop refused a notification"),
                                       {{QStringLiteral("action"), QStringLiteral("post_notification")},
                                        {QStringLiteral("identifier"), notification.identifier},
                                        {QStringLiteral("error"), reply.error().name()}});
        return false;
    }
    // The service may answer with a new number despite the request to replace. If "a" had 7 and
    // gets 9, the entry for 7 must go: a late close signal for 7 would otherwise remove "a" from
    // the identifiers, and remove() could no longer find 9.
    if (replacesID != 0 && replacesID != reply.value())
        m_posted.remove(replacesID);
    m_idsByIdentifier.insert(notification.identifier, reply.value());
    m_posted.insert(reply.value(), {notification.identifier, notification.userInfo});
    return true;
}

void DesktopNotificationCenter::remove(const QStringList& identifiers)
{
    for (const QString& identifier : identifiers) {
        const auto found = m_idsByIdentifier.constFind(identifier);
        if (found == m_idsByIdentifier.constEnd())
            continue;
        // Copied out because forget() erases the hash entry that the iterator points to.
        const uint id = *found;
        // Forgotten before the close call, so the service's closing signal finds no entry and
        // changes nothing.
        forget(id);
        m_bus.call(QDBusMessage::createMethodCall(serviceName, notificationsPath, notificationsInterface,
                                                  QStringLiteral("CloseNotification"))
                   << id);
    }
}

void DesktopNotificationCenter::removeWithPrefix(const QString& prefix)
{
    // Matches are gathered first, since remove() erases from the hash walked here.
    QStringList matching;
    for (auto entry = m_idsByIdentifier.constBegin(); entry != m_idsByIdentifier.constEnd(); ++entry) {
        if (entry.key().startsWith(prefix))
            matching.append(entry.key());
    }
    remove(matching);
}

void DesktopNotificationCenter::setBadgeCount(int count)
{
    // A negative count is stored as 0, so -3 hides the badge just as 0 does.
    m_badgeCount = std::max(count, 0);
    QDBusMessage update = QDBusMessage::createSignal(OpenURLChannel::objectPath(OpenURLChannel::applicationID),
                                                     launcherEntryInterface, QStringLiteral("Update"));
    // The count is sent as a 64-bit integer, the type that launcher entries expect.
    const QVariantMap properties{{QStringLiteral("count"), qint64(m_badgeCount)},
                                 {QStringLiteral("count-visible"), m_badgeCount > 0}};
    update << QStringLiteral("application://") + OpenURLChannel::applicationID + QStringLiteral(".desktop") << properties;
    m_bus.send(update);
}

int DesktopNotificationCenter::badgeCount() const
{
    return m_badgeCount;
}

bool DesktopNotificationCenter::isPostingAllowed() const
{
    // The bus interface is null without a connection, hence the check before it is used.
    return m_bus.isConnected() && m_bus.interface() && m_bus.interface()->isServiceRegistered(serviceName);
}

bool DesktopNotificationCenter::rendersBodyMarkup()
{
    // The service's answer is kept for the life of this object, so later posts skip the question.
    if (!m_rendersBodyMarkup) {
        const QDBusReply<QStringList> reply = m_bus.call(QDBusMessage::createMethodCall(
            serviceName, notificationsPath, notificationsInterface, QStringLiteral("GetCapabilities")));
        // Asked again on the next post while the service gives no answer;
        // meanwhile bodies go out escaped, since a server may render markup
        // without saying so.
        if (!reply.isValid())
            return true;
        m_rendersBodyMarkup = reply.value().contains(QStringLiteral("body-markup"));
    }
    return *m_rendersBodyMarkup;
}

bool DesktopNotificationCenter::isFromService(const QDBusMessage& message) const
{
    if (!m_bus.interface())
        return false;
    // A signal carries its sender's unique bus name, such as ":1.42", not the well-known one, so
    // it is compared with the owner's unique name. An empty owner is refused, or it could match a
    // message without a sender.
    const QString owner = m_bus.interface()->serviceOwner(serviceName);
    return !owner.isEmpty() && message.service() == owner;
}

void DesktopNotificationCenter::actionInvoked(uint id, const QString& action, const QDBusMessage& message)
{
    if (action != defaultAction || !isFromService(message))
        return;
    // The service also signals about other applications' notifications; their numbers are not
    // recorded here.
    const auto found = m_posted.constFind(id);
    if (found == m_posted.constEnd())
        return;
    // A copy, since the handler may post or remove notifications and so change the hash that the
    // iterator points into.
    const QVariantMap userInfo = found->userInfo;
    if (m_tapHandler)
        m_tapHandler(userInfo);
}

void DesktopNotificationCenter::notificationClosed(uint id, uint, const QDBusMessage& message)
{
    if (isFromService(message))
        forget(id);
}

void DesktopNotificationCenter::forget(uint id)
{
    const auto found = m_posted.constFind(id);
    if (found == m_posted.constEnd())
        return;
    // The identifier is read from the entry, so this must come before the entry is erased.
    m_idsByIdentifier.remove(found->identifier);
    m_posted.erase(found);
}

} // namespace vosk
