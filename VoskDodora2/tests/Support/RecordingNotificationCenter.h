#pragma once

#include "Core/Notifications/NotificationCenter.h"

#include <QList>
#include <QMap>

#include <functional>
#include <optional>
#include <stdexcept>

namespace vosk::testing {

// A desktop that keeps what the app shows on it: every post, what is shown
// now, and every removal. Posting may be refused, or may run a step of the
// test while the notification is being posted.
class RecordingNotificationCenter : public NotificationCenter {
public:
    bool post(const LocalNotification& notification) override
    {
        if (!postingAllowed)
            return false;
        if (whilePosting)
            whilePosting(notification);
        if (failsToPost)
            return false;
        posted.append(notification);
        shown.insert(notification.identifier, notification);
        return true;
    }
    void remove(const QStringList& identifiers) override
    {
        for (const QString& identifier : identifiers) {
            removed.append(identifier);
            shown.remove(identifier);
        }
    }
    void removeWithPrefix(const QString& prefix) override
    {
        for (const QString& identifier : shown.keys())
            if (identifier.startsWith(prefix))
                remove({identifier});
    }
    void setBadgeCount(int count) override { badge = count; }
    int badgeCount() const override { return badge; }
    bool isPostingAllowed() const override { return postingAllowed; }
    Authorization authorization() const override { return authorizationState; }
    // Answers with authorizationAnswer; without one the question fails.
    QCoro::Task<bool> requestAuthorization() override
    {
        ++authorizationRequests;
        if (!authorizationAnswer)
            throw std::runtime_error("The desktop could not ask the question");
        authorizationState = *authorizationAnswer ? Authorization::authorized : Authorization::denied;
        co_return *authorizationAnswer;
    }

    // The posts under one identifier, in order.
    QList<LocalNotification> postedAs(const QString& identifier) const
    {
        QList<LocalNotification> found;
        for (const LocalNotification& notification : posted)
            if (notification.identifier == identifier)
                found.append(notification);
        return found;
    }

    bool postingAllowed = true;
    Authorization authorizationState = Authorization::authorized;
    std::optional<bool> authorizationAnswer = true;
    int authorizationRequests = 0;
    bool failsToPost = false;
    std::function<void(const LocalNotification&)> whilePosting;
    QList<LocalNotification> posted;
    QMap<QString, LocalNotification> shown;
    QStringList removed;
    int badge = 0;
};

} // namespace vosk::testing
