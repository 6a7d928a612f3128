#pragma once

#include "Core/Integrations/Offers/IntegrationOffer.h"
#include "Core/Integrations/Offers/IntegrationOfferOutcome.h"
#include "Core/AccessRequests/AnswerWait.h"
#include "Foundation/BootClock.h"
#include "Foundation/CancellationToken.h"
#include "Foundation/CrossThreadHandle.h"
#include "Foundation/FirstOutcome.h"

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace duzudevi {
class ProjectModel;
}

namespace vosk {

class AppState;
class RunningChats;
class CompletionNotificationController;

// The integrations the agent offers to add from a chat, each waiting for the
// person's answer in the offer bar above the chat's composer. At most one
// open offer per chat; each ends exactly once, whichever comes first: the
// bar's answer, ten minutes on the boot clock, the caller's cancellation or
// the chat's agent stopping. What the person turned down with Not Now is
// answered `declinedBefore` until they next write in that chat. In memory
// only; main thread only.
class IntegrationOfferStore : public QObject {
    Q_OBJECT

public:
    using Offer = IntegrationOffer;
    using Outcome = IntegrationOfferOutcome;
    using Sleep = AnswerWait::Sleep;
    using ProjectOfChat = std::function<std::shared_ptr<duzudevi::ProjectModel>(const QString& chatID)>;

    static constexpr std::chrono::milliseconds answerWait = std::chrono::minutes(10);
    static inline const QString notificationPrefix = QStringLiteral("tarnwick.offer.");

    // What the store works with; each must outlive it.
    struct Services {
        RunningChats* chatSessions = nullptr;
        AppState* appState = nullptr;
        CompletionNotificationController* notifications = nullptr;
        ProjectOfChat projectOfChat;
        Sleep sleep;
        // Measures how long an offer was shown.
        duzudevi::BootClock::Source clock;

        // The application's own.
        static Services application();
    };

    explicit IntegrationOfferStore(Services services, QObject* parent = nullptr);
    ~IntegrationOfferStore() override;

    // The application's store, made on first use.
    static IntegrationOfferStore& shared();
    // Puts a store of the test's own in place of the shared one; nullptr
    // makes the next use make a fresh one.
    static void setSharedForTesting(std::unique_ptr<IntegrationOfferStore> store);

    // The screen that shows offers registers itself; until one does (and
    // while none lives) nothing can be offered, since nobody would see it.
    void setPresenter(QObject* presenter);
    // Any thread.
    bool hasPresenter() const { return m_presented; }

    // Shows the offer and waits for its outcome. `busy`, `declinedBefore`,
    // and `withdrawn` for a token already cancelled, come at once and show
    // nothing. Cancelling the token later ends the offer `withdrawn`.
    QCoro::Task<Outcome> ask(Offer offer, duzudevi::CancellationToken cancellation);
    // The bar's answer; ignored unless the offer is still the chat's open one.
    // Only `declined` records the offer's decline key.
    void finish(const Offer& offer, Outcome outcome);
    // Gives the chat's open offer, when it is this one, a full ten minutes from now.
    void renewTimeout(const Offer& offer);
    // Stops the offer's ten minutes while the bar adds it; renewTimeout starts them again.
    void stopTimeout(const Offer& offer);

    // The open offer of each chat.
    const std::map<QString, Offer>& offers() const { return m_offers; }
    std::optional<Offer> currentOffer(const QString& chatID) const;
    // Posts the notification of the chat's open offer, if it has one.
    void postNotificationForChat(const QString& chatID);

    // Chat id to the decline keys of the offers turned down in that chat.
    const std::map<QString, QSet<QString>>& declinedKeys() const { return m_declinedKeys; }
    bool isDeclined(const QString& chatID, const QString& key) const;
    void decline(const QString& chatID, const QString& key);
    // The person wrote in the chat: its offers may come again.
    void forgetDeclinedKeys(const QString& chatID);

signals:
    // The chat's open offer came or went.
    void offersChanged(const QString& chatID);

private:
    using Waiter = std::shared_ptr<duzudevi::FirstOutcome<Outcome>>;

    void open(const Offer& offer, Waiter waiter);
    void startTimeout(const Offer& offer);
    void stopTimer(const QUuid& offerID);
    void resolve(const QUuid& offerID, const QString& chatID, Outcome outcome);
    void trackOutcome(const Outcome& outcome, const Offer& offer);
    bool isOpen(const QString& chatID, const QUuid& offerID) const;
    void postNotification(const Offer& offer);
    void removeNotification(const QString& chatID);
    void runningChatsChanged(const QSet<QString>& runningChatIDs);
    void enteredBackground();

    Services m_services;
    duzudevi::CrossThreadHandle<IntegrationOfferStore> m_handle;
    QMetaObject::Connection m_presenterGone;
    std::atomic<bool> m_presented = false;
    std::map<QString, Offer> m_offers;
    std::map<QUuid, Waiter> m_waiting;
    // Cancelling an offer's token stops its timer.
    std::map<QUuid, duzudevi::CancellationToken> m_timeouts;
    std::map<QUuid, std::chrono::nanoseconds> m_shownAt;
    std::map<QString, QSet<QString>> m_declinedKeys;
};

} // namespace vosk
