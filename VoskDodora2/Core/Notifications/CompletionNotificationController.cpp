/*
 * Decides whether a notification may appear and passes the permitted ones to the notification
 * center. Chat and publish notices go through deliver, which checks, tags, posts and counts them;
 * a notification the app timed itself goes through showNow, which applies just the rules of
 * presentationOptions. Those rules rest on the app's active state and on m_chatsOnScreen, the
 * count of views that chatAppeared and chatDisappeared keep. Posted identifiers are filed by chat
 * in m_deliveredByChat, from which clearDelivered takes them back.
 */
#include "Core/Notifications/CompletionNotificationController.h"

#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Core/Application/AppState.h"
#include "Configuration/Vidiv.h"

#include <QUuid>

#include <array>
#include <utility>

namespace vosk {

namespace {

// Has to equal AllowanceResetNotification::identifier. With a different text presentationOptions
// would hide the notice and showNow would still return true, so it would vanish without a log
// entry.
const QString allowanceNoticeIdentifier = QStringLiteral("tarnwick.allowance.reset");
const QString publishNoticePrefix = QStringLiteral("tarnwick.publish.");
const QString signInNoticePrefix = QStringLiteral("tarnwick.signin.");
const QString noticeChatIDKey = QStringLiteral("chatID");
const QString noticeKindKey = QStringLiteral("kind");

// The kinds by identifier prefix; the first match counts.
const std::array<std::pair<QString, QString>, 7> kindsByPrefix{{
    {QStringLiteral("tarnwick.completion."), QStringLiteral("finished")},
    {QStringLiteral("tarnwick.paused."), QStringLiteral("interrupted")},
    {QStringLiteral("tarnwick.access."), QStringLiteral("access_request")},
    {QStringLiteral("tarnwick.question."), QStringLiteral("integration_question")},
    {QStringLiteral("tarnwick.offer."), QStringLiteral("integration_offer")},
    {signInNoticePrefix, QStringLiteral("sign_in")},
    {publishNoticePrefix, QStringLiteral("publish")},
}};

// The notifications about a chat: every kind above but the publish.
bool isAboutAChat(const QString& identifier)
{
    // A prefix added to the table counts as a chat's unless it is excluded here, as the publish
    // one is.
    return std::any_of(kindsByPrefix.cbegin(), kindsByPrefix.cend(), [&identifier](const auto& kind) {
        return kind.first != publishNoticePrefix && identifier.startsWith(kind.first);
    });
}

} // namespace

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

// The chatID argument serves the first check and the analytics, while presentationOptions and the
// record in m_deliveredByChat go by the chat named in the user info.
bool CompletionNotificationController::deliver(const LocalNotification& notification, const QString& chatID)
{
    // Held for the whole call, so the permission check and the post use the same center.
    const std::shared_ptr<NotificationCenter> desktop = center();
    // The desktop has no step that asks the app before it shows a
    // notification, so the app's rules decide here whether to post at all.
    if (isWatched(chatID) || !desktop->isPostingAllowed() || presentationOptions(notification) == Presentation::none)
        return false;
    const QVariant givenKind = notification.userInfo.value(noticeKindKey);
    // A kind counts as given only when it is text; otherwise the identifier's prefix decides.
    const QString kind = givenKind.typeId() == QMetaType::QString ? givenKind.toString() : kindName(notification.identifier);
    const LocalNotification kinded = withKind(notification, kind);
    // Posted before anything is recorded, so a refused notification is neither counted nor listed
    // for removal.
    if (!desktop->post(kinded)) {
        duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning, QStringLiteral("A notification could not be posted"),
                                       {{QStringLiteral("action"), QStringLiteral("deliverNotification")},
                                        {QStringLiteral("kind"), kind},
                                        {QStringLiteral("error"), QStringLiteral("The desktop's notification service refused it.")}});
        return false;
    }
    const QString namedChat = kinded.userInfo.value(noticeChatIDKey).toString();
    // An identifier posted again for the same chat stays listed once.
    if (!namedChat.isEmpty() && !m_deliveredByChat[namedChat].contains(kinded.identifier))
        m_deliveredByChat[namedChat].append(kinded.identifier);
    QVariantMap properties{{QStringLiteral("kind"), kind}, {QStringLiteral("app_active"), m_appState.isActive()}};
    if (!chatID.isEmpty())
        properties.insert(QStringLiteral("chat_id"), chatID);
    ProductAnalyticsManager::capture(AnalyticsEvent::notificationDelivered, properties);
    return true;
}

void CompletionNotificationController::notifyTurnEnded(const QString& chatID, const QString& chatTitle, const QString& body)
{
    // A fresh id for each ended turn keeps the identifiers of one chat's notices apart.
    const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // The foreground notices go only when this one has taken their place; if it was hidden or
    // refused, they stay.
    if (deliver({QStringLiteral("tarnwick.completion.") + key, QStringLiteral("Finished \u2014 ") + chatTitle, body,
                 {{noticeChatIDKey, chatID}}},
                chatID))
        clearForeground(chatID);
}

bool CompletionNotificationController::showNow(const LocalNotification& notification)
{
    // Hidden is not a failure: on false, AllowanceResetNotification::show would forget the refill
    // and log a refusal.
    if (presentationOptions(notification) == Presentation::none)
        return true;
    return center()->post(notification);
}

CompletionNotificationController::Presentation
CompletionNotificationController::presentationOptions(const LocalNotification& notification) const
{
    const QString& identifier = notification.identifier;
    // Tested before the chat rule, which matches neither of these two and would hide them even
    // while the app is behind.
    if (identifier.startsWith(publishNoticePrefix) || identifier == allowanceNoticeIdentifier)
        return m_appState.isActive() ? Presentation::none : Presentation::bannerListSound;
    // An identifier with an unknown prefix is not shown, so a new kind of notice needs a row in
    // kindsByPrefix or a case above.
    if (!isAboutAChat(identifier))
        return Presentation::none;
    // Any chat on screen in the active app hides a sign-in, even when the notice names another
    // chat or none.
    if (identifier.startsWith(signInNoticePrefix) && !m_chatsOnScreen.isEmpty() && m_appState.isActive())
        return Presentation::none;
    const QVariant chatID = notification.userInfo.value(noticeChatIDKey);
    // With no chat named there is none that could be watched, so the notice shows.
    if (chatID.typeId() != QMetaType::QString)
        return Presentation::bannerListSound;
    return isWatched(chatID.toString()) ? Presentation::none : Presentation::bannerListSound;
}

QString CompletionNotificationController::kindName(const QString& identifier)
{
    for (const auto& [prefix, kind] : kindsByPrefix) {
        // The point at the end of each prefix is part of the match.
        if (identifier.startsWith(prefix))
            return kind;
    }
    // The allowance notice has no row in the table and would end here; it brings its own "kind" in
    // its user info.
    return QStringLiteral("other");
}

LocalNotification CompletionNotificationController::withKind(LocalNotification notification, const QString& kind)
{
    if (!notification.userInfo.contains(noticeKindKey))
        notification.userInfo.insert(noticeKindKey, kind);
    return notification;
}

void CompletionNotificationController::notifyPublished(const QString& key, const std::optional<QString>& projectID,
                                                       const QString& title, const QString& body)
{
    if (m_appState.isActive())
        return;
    LocalNotification notification{publishNoticePrefix + key, title, body, {}};
    // Without a project the key is left out, not stored empty.
    if (projectID)
        notification.userInfo.insert(QStringLiteral("projectID"), *projectID);
    // No chat is named, so only the desktop's consent and the post itself are left to check.
    deliver(notification, QString());
}

void CompletionNotificationController::clearDelivered(const QString& chatID)
{
    // Taking the list also removes the entry, so a second call for the chat finds nothing and
    // leaves the center alone.
    const QStringList identifiers = m_deliveredByChat.take(chatID);
    if (!identifiers.isEmpty())
        center()->remove(identifiers);
}

void CompletionNotificationController::clearForeground(const QString& chatID)
{
    // The closing point keeps chat "12" from also removing the notices of chat "123".
    center()->removeWithPrefix(QStringLiteral("tarnwick.foreground.") + chatID + QLatin1Char('.'));
}

void CompletionNotificationController::chatAppeared(const QString& chatID)
{
    // A chat not yet listed starts from 0, so its first view makes the count 1.
    ++m_chatsOnScreen[chatID];
}

void CompletionNotificationController::chatDisappeared(const QString& chatID)
{
    const auto count = m_chatsOnScreen.find(chatID);
    // A view that goes without having been counted changes nothing, so a count cannot fall below
    // zero.
    if (count == m_chatsOnScreen.end())
        return;
    // The last view removes the entry instead of leaving a 0, because isWatched and
    // presentationOptions ask whether entries exist, not how high they count. With two views open,
    // closing one leaves 1 and the chat is still on screen.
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
