#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

namespace vosk {

enum class NotificationUrgency { low, normal, critical };

// A desktop notification the app posts itself.
struct LocalNotification {
    // Posting again under the same identifier replaces the earlier one.
    QString identifier;
    QString title;
    QString body;
    // Handed back when the person clicks the notification.
    QVariantMap userInfo;
    NotificationUrgency urgency = NotificationUrgency::normal;

    bool operator==(const LocalNotification&) const = default;
};

// The desktop's notifications as the app uses them. Main thread only.
class NotificationCenter {
public:
    virtual ~NotificationCenter() = default;

    // Whether the notification was handed to the desktop.
    virtual bool post(const LocalNotification& notification) = 0;
    // Removes the notifications, shown ones and those not shown yet alike.
    virtual void remove(const QStringList& identifiers) = 0;
    virtual void removeWithPrefix(const QString& prefix) = 0;
    // The count shown on the app's launcher entry; 0 hides it.
    virtual void setBadgeCount(int count) = 0;
    virtual int badgeCount() const = 0;
    // Whether the desktop takes notifications at all.
    virtual bool isPostingAllowed() const = 0;

    // Whether the person has answered the question about notifications. A
    // desktop without a permission of its own counts as answered: allowed
    // while it takes notifications.
    enum class Authorization { notDetermined, denied, authorized };
    virtual Authorization authorization() const;
    // Asks the person for alerts, sounds and badges; gives the answer.
    // Throws when the question could not be asked.
    virtual QCoro::Task<bool> requestAuthorization();

    // The application's center. Until the desktop's is installed at launch
    // the app has none to post to, and posting is not allowed.
    static std::shared_ptr<NotificationCenter> shared();
    static void setShared(std::shared_ptr<NotificationCenter> center);
};

} // namespace vosk
