/*
 * Decides whether a notification about a chat is posted: it is held back while the app is active
 * with that chat on screen, or when posting is not allowed. Callers report visible chats through
 * setChatOnScreen, and deliver consults them at the time of posting.
 */
#include "Notifications/CompletionNotificationController.h"

#include "AppShell/AppState.h"
#include "Configuration/Vidiv.h"

namespace vosk {

CompletionNotificationController::CompletionNotificationController(std::shared_ptr<NotificationCenter> center,
                                                                   AppState& appState)
    : m_center(std::move(center))
    , m_appState(appState)
{
}

CompletionNotificationController& CompletionNotificationController::shared()
{
    static CompletionNotificationController controller(NotificationCenter::shared(), AppState::shared());
    return controller;
}

bool CompletionNotificationController::deliver(const LocalNotification& notification, const QString& chatID)
{
    // A false result covers three cases: chat watched, posting not allowed, or post failed. Only
    // the last one is logged.
    if (isWatched(chatID) || !m_center->isPostingAllowed())
        return false;
    if (m_center->post(notification))
        return true;
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::error, QStringLiteral("A notification could not be posted"),
                                   {{QStringLiteral("action"), QStringLiteral("deliverNotification")}});
    return false;
}

void CompletionNotificationController::setChatOnScreen(const QString& chatID, bool onScreen)
{
    if (onScreen)
        m_chatsOnScreen.insert(chatID);
    else
        m_chatsOnScreen.remove(chatID);
}

bool CompletionNotificationController::isWatched(const QString& chatID) const
{
    // A chat still marked as on screen does not hold notifications back once the app is no longer
    // active.
    return m_appState.isActive() && m_chatsOnScreen.contains(chatID);
}

} // namespace vosk
