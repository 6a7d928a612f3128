#pragma once

#include "Core/Notifications/NotificationCenter.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace vosk {

class AppState;

// Posts a chat's notifications only when the person would not see the chat
// anyway. Main thread only.
class CompletionNotificationController {
public:
    // How a notification may show while the app runs: not at all, or as a
    // banner with its sound that stays in the desktop's list.
    enum class Presentation { none, bannerListSound };

    // An integration that waits for the person: a sign-in, or a new key it took.
    struct IntegrationSignIn {
        QString id;
        QString name;
        bool keyRefused = false;
    };
    // The integrations that are on and wait for the person, in the model's order.
    using IntegrationSignIns = std::function<QList<IntegrationSignIn>()>;

    // Over the given center, or without one over the center the app has
    // installed at the time of each call.
    explicit CompletionNotificationController(AppState& appState, std::shared_ptr<NotificationCenter> center = nullptr);

    // The application's controller over the shared app state, made on first use.
    static CompletionNotificationController& shared();

    // From now on tells the person, while nobody can see a chat, when the
    // agent waits for a sign-in to the account or to GitHub, and takes the
    // notice back once that request is over. Only the first call does
    // anything; requests already open then are not announced.
    void start();
    bool isStarted() const { return m_started; }
    // Ends the observations of start, so a test that started the shared
    // controller leaves the next one none.
    void stopForTesting();

    // Where the integrations waiting for the person are read from; set by
    // the integrations before the start.
    void readIntegrationSignInsFrom(IntegrationSignIns source);
    // An integration began or stopped waiting for the person: the newly
    // waiting ones are announced, the notices of those no longer waiting go.
    void syncIntegrationSignIns();

    // Posts unless the chat is on screen in the active app, the rules of
    // presentationOptions hide it or the desktop takes no notifications;
    // whether it was posted. The notification gets its kind, and the post is
    // counted; a post that fails is logged.
    bool deliver(const LocalNotification& notification, const QString& chatID);
    // A turn of the chat finished: "Finished — " and the chat's title, the
    // reply as the body. Once it is posted the chat's foreground
    // notifications go.
    void notifyTurnEnded(const QString& chatID, const QString& chatTitle, const QString& body);
    // Shows a notification the app timed itself unless presentationOptions
    // hide it; false only when the desktop refused it.
    bool showNow(const LocalNotification& notification);
    // Whether the notification shows now: a publish or allowance notice only
    // while the app is behind, a chat's only while nobody looks at the chat,
    // a sign-in not while a chat is in front; anything else never.
    Presentation presentationOptions(const LocalNotification& notification) const;
    // The kind a notification is counted under, by its identifier's prefix.
    static QString kindName(const QString& identifier);
    // The same notification with "kind" in its user info, unless it has one.
    static LocalNotification withKind(LocalNotification notification, const QString& kind);
    // Tells the person that a publish or a go live ended, unless the app is
    // active: the notification "tarnwick.publish." followed by the key, with
    // the project id under "projectID" in its user info when there is one.
    void notifyPublished(const QString& key, const std::optional<QString>& projectID, const QString& title,
                         const QString& body);
    // Takes back the notifications posted here whose user info names the
    // chat under "chatID", once the person has seen the chat.
    void clearDelivered(const QString& chatID);
    // Takes back the chat's foreground notifications, "tarnwick.foreground."
    // followed by the chat's id and a point.
    void clearForeground(const QString& chatID);

    // Views of chats come and go; a chat counts as on screen while one shows it.
    void chatAppeared(const QString& chatID);
    void chatDisappeared(const QString& chatID);
    QList<QString> chatsOnScreen() const { return m_chatsOnScreen.keys(); }
    // Whether the person is looking at the chat: it is shown and the app is active.
    bool isWatched(const QString& chatID) const;

    std::shared_ptr<NotificationCenter> center() const;

private:
    void syncSignInRequests();
    void requestGitHubSignIn();
    void postSignIn(const QString& key, const QString& title, const QString& body);
    void removeSignIn(const QString& key);

    std::shared_ptr<NotificationCenter> m_center;
    AppState& m_appState;
    // How many views show each chat.
    QHash<QString, int> m_chatsOnScreen;
    // Identifiers of the posted notifications, by the chat their user info names.
    QHash<QString, QStringList> m_deliveredByChat;
    bool m_started = false;
    bool m_voskSignInRequested = false;
    bool m_gitHubSignInRequested = false;
    IntegrationSignIns m_integrationSignIns;
    // The integrations last seen waiting for the person.
    QSet<QString> m_integrationSignInIDs;
    // The receiver of the observations: they end with it.
    std::unique_ptr<QObject> m_observations = std::make_unique<QObject>();
};

} // namespace vosk
