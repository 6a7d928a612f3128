#include "Core/Notifications/CompletionNotificationController.h"

#include "Core/Application/AppState.h"
#include "Configuration/Vidiv.h"

namespace vosk {

CompletionNotificationController::CompletionNotificationController(AppState& appState,
                                                                   std::shared_ptr<NotificationCenter> center)
    : m_center(std::move(center))
    , m_appState(appState)
{
}

CompletionNotificationController& CompletionNotificationController::shared()
{
    static CompletionNotificationController controller(AppState::shared());
    return controller;
}

std::shared_ptr<NotificationCenter> CompletionNotificationController::center() const
{
    return m_center ? m_center : NotificationCenter::shared();
}

bool CompletionNotificationController::deliver(const LocalNotification& notification, const QString& chatID)
{
    const std::shared_ptr<NotificationCenter> desktop = center();
    if (isWatched(chatID) || !desktop->isPostingAllowed())
        return false;
    if (desktop->post(notification)) {
        const QString namedChat = notification.userInfo.value(QStringLiteral("chatID")).toString();
        if (!namedChat.isEmpty() && !m_deliveredByChat[namedChat].contains(notification.identifier))
            m_deliveredByChat[namedChat].append(notification.identifier);
        return true;
    }
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::error, QStringLiteral("A notification could not be posted"),
                                   {{QStringLiteral("action"), QStringLiteral("deliverNotification")}});
    return false;
}

void CompletionNotificationController::notifyPublished(const QString& key, const std::optional<QString>& projectID,
                                                       const QString& title, const QString& body)
{
    if (m_appState.isActive())
        return;
    LocalNotification notification{QStringLiteral("tarnwick.publish.") + key, title, body, {}};
    if (projectID)
        notification.userInfo.insert(QStringLiteral("projectID"), *projectID);
    // No chat is named, so only the desktop's consent and the post itself are left to check.
    deliver(notification, QString());
}

void CompletionNotificationController::clearDelivered(const QString& chatID)
{
    const QStringList identifiers = m_deliveredByChat.take(chatID);
    if (!identifiers.isEmpty())
        center()->remove(identifiers);
}

void CompletionNotificationController::chatAppeared(const QString& chatID)
{
    ++m_chatsOnScreen[chatID];
}

void CompletionNotificationController::chatDisappeared(const QString& chatID)
{
    const auto count = m_chatsOnScreen.find(chatID);
    if (count == m_chatsOnScreen.end())
        return;
    if (*count < 2)
        m_chatsOnScreen.erase(count);
    else
        --*count;
}

bool CompletionNotificationController::isWatched(const QString& chatID) const
{
    return m_appState.isActive() && m_chatsOnScreen.contains(chatID);
}

} // namespace vosk
