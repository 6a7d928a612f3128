#pragma once

#include "Core/Notifications/NotificationCenter.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QHash>
#include <QObject>

#include <functional>
#include <optional>

namespace vosk {

// The desktop's notification service (org.freedesktop.Notifications) on the
// session bus. The service numbers the notifications; the center keeps our
// identifiers beside those numbers, so posting again replaces and removing
// closes. A click on a notification is its "default" action, which hands the
// notification's user info to the tap handler. The badge goes out as the
// launcher entry's count. Main thread only.
class DesktopNotificationCenter : public QObject, public NotificationCenter {
    Q_OBJECT

public:
    static inline const QString serviceName = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString defaultAction = QStringLiteral("default");

    using TapHandler = std::function<void(const QVariantMap& userInfo)>;

    explicit DesktopNotificationCenter(QDBusConnection bus, QObject* parent = nullptr);

    void setTapHandler(TapHandler handler);

    bool post(const LocalNotification& notification) override;
    void remove(const QStringList& identifiers) override;
    void removeWithPrefix(const QString& prefix) override;
    void setBadgeCount(int count) override;
    int badgeCount() const override;
    bool isPostingAllowed() const override;

private slots:
    void actionInvoked(uint id, const QString& action, const QDBusMessage& message);
    void notificationClosed(uint id, uint reason, const QDBusMessage& message);

private:
    struct Posted {
        QString identifier;
        QVariantMap userInfo;
    };

    // Whether the service reads bodies as markup: true until it answers
    // GetCapabilities, then what it answered.
    bool rendersBodyMarkup();
    // Only the service's owner speaks for it; anyone on the bus can send a signal.
    bool isFromService(const QDBusMessage& message) const;
    void forget(uint id);

    QDBusConnection m_bus;
    TapHandler m_tapHandler;
    QHash<QString, uint> m_idsByIdentifier;
    QHash<uint, Posted> m_posted;
    int m_badgeCount = 0;
    std::optional<bool> m_rendersBodyMarkup;
};

} // namespace vosk
