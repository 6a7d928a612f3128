/*
 * Keeps at most one open offer per chat and lets the caller of ask wait for how it ends. ask
 * either turns the offer away at once or opens it and awaits a shared waiter. An answer through
 * finish, the timeout, a cancelled token and a chat that stops running all lead to resolve, which
 * clears the offer's state and settles the waiter. Waiters, timers and shown times are kept by
 * offer id, open offers and turned-down keys by chat ID. The maps have no lock, so work from other
 * threads must be handed to the store's thread first.
 */
#include "Core/Integrations/Offers/IntegrationOfferStore.h"

#include "Core/AccessRequests/AnswerWait.h"
#include "Core/Application/AppState.h"
#include "Core/ChatLookup/ChatLookup.h"
#include "Core/Integrations/IntegrationAnalytics.h"
#include "Core/Notifications/CompletionNotificationController.h"
#include "Core/RunningChats/RunningChats.h"
#include "Foundation/CancellableSleep.h"
#include "Foundation/TaskLauncher.h"
#include "Projects/ProjectModel.h"

#include <QCoroFuture>
#include <QPointer>

namespace vosk {

namespace {

// Returns the pointer itself by reference, so that shared can fill it on first use and
// setSharedForTesting can replace it.
std::unique_ptr<IntegrationOfferStore>& sharedOfferStore()
{
    static std::unique_ptr<IntegrationOfferStore> store;
    return store;
}

// One identifier per chat is enough, as a chat has one open offer at most; removal needs only the
// chat ID.
QString offerNotificationIdentifier(const QString& chatID)
{
    return IntegrationOfferStore::notificationPrefix + chatID;
}

// The reason word an ending that is not an addition reports; none for the
// answers that never showed the offer.
std::optional<QString> declineReason(IntegrationOfferOutcome::Kind kind)
{
    using Kind = IntegrationOfferOutcome::Kind;
    switch (kind) {
    case Kind::failed:
        return QStringLiteral("add_failed");
    case Kind::declined:
        return QStringLiteral("not_now");
    case Kind::notAllowed:
        return QStringLiteral("not_allowed");
    case Kind::unanswered:
        return QStringLiteral("unanswered");
    case Kind::withdrawn:
        return QStringLiteral("withdrawn");
    // An addition is reported by trackOutcome as an event of its own, so it needs no reason.
    case Kind::added:
    case Kind::declinedBefore:
    case Kind::busy:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

IntegrationOfferStore::Services IntegrationOfferStore::Services::application()
{
    return {&RunningChats::shared(), &AppState::shared(), &CompletionNotificationController::shared(),
            ChatLookup::project, duzudevi::sleepFor, duzudevi::BootClock::now};
}

IntegrationOfferStore::IntegrationOfferStore(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_handle(this)
{
    connect(m_services.chatSessions, &RunningChats::runningChatIDsChanged, this,
            &IntegrationOfferStore::runningChatsChanged);
    connect(m_services.appState, &AppState::didEnterBackground, this, &IntegrationOfferStore::enteredBackground);
}

IntegrationOfferStore::~IntegrationOfferStore()
{
    m_handle.release();
    // A cancelled timer wakes without ending its offer; the waiters are settled below instead.
    for (auto& [id, timer] : m_timeouts)
        timer.cancel();
    // No caller is left waiting for a store that is gone.
    for (auto& [id, waiter] : m_waiting)
        waiter->settle(Outcome::of(Outcome::Kind::withdrawn));
}

IntegrationOfferStore& IntegrationOfferStore::shared()
{
    std::unique_ptr<IntegrationOfferStore>& store = sharedOfferStore();
    if (!store)
        store = std::make_unique<IntegrationOfferStore>(Services::application());
    return *store;
}

void IntegrationOfferStore::setSharedForTesting(std::unique_ptr<IntegrationOfferStore> store)
{
    // Destroys the previous store, which settles its waiting callers as withdrawn; references
    // taken from shared earlier are no longer valid. With null, the next shared call creates a new
    // store.
    sharedOfferStore() = std::move(store);
}

void IntegrationOfferStore::setPresenter(QObject* presenter)
{
    // Without this, the end of an earlier presenter would clear the flag while a newer one is in
    // place.
    disconnect(m_presenterGone);
    m_presented = presenter != nullptr;
    if (presenter)
        m_presenterGone = connect(presenter, &QObject::destroyed, this, [this] { m_presented = false; });
}

QCoro::Task<IntegrationOfferOutcome> IntegrationOfferStore::ask(Offer offer, duzudevi::CancellationToken cancellation)
{
    // Nobody would see the offer: it is never shown.
    if (cancellation.isCancelled() || !hasPresenter())
        co_return Outcome::of(Outcome::Kind::withdrawn);
    // Tested before the turned-down keys, so a chat with an open offer answers busy even for an
    // offer declined earlier.
    if (m_offers.contains(offer.chatID))
        co_return Outcome::of(Outcome::Kind::busy);
    if (isDeclined(offer.chatID, offer.declineKey()))
        co_return Outcome::of(Outcome::Kind::declinedBefore);

    // Overwrites whatever the caller set, and must come before open, which posts a notification
    // titled with this name.
    const std::shared_ptr<duzudevi::ProjectModel> project = m_services.projectOfChat(offer.chatID);
    offer.chatProjectName = project ? std::optional<QString>(project->name()) : std::nullopt;
    auto waiter = std::make_shared<duzudevi::FirstOutcome<Outcome>>();
    // Taken before the waiter is handed over, so an ending that comes while open still runs
    // reaches this caller too.
    const QFuture<Outcome> answered = waiter->future();
    open(offer, std::move(waiter));

    // The token may be cancelled on any thread; the offer ends on this one.
    std::function<void()> withdrawOnCancel = [handle = m_handle, offerID = offer.id, chatID = offer.chatID] {
        // Only the ids are captured; if the offer has ended by the time this runs, resolve finds
        // no waiter and does nothing.
        handle.invoke([offerID, chatID](IntegrationOfferStore& store) {
            store.resolve(offerID, chatID, Outcome::of(Outcome::Kind::withdrawn));
        });
    };
    // Lives in the coroutine for the whole wait, so the token can withdraw the offer until the
    // answer is there.
    const duzudevi::CancellationRegistration registration(cancellation, std::move(withdrawOnCancel));
    // Nothing of the store is touched after the wait: it may be gone by then.
    const Outcome outcome = co_await answered;
    co_return outcome;
}

void IntegrationOfferStore::finish(const Offer& offer, Outcome outcome)
{
    // A late answer to an offer that has ended, or that a newer one in the same chat has followed,
    // is dropped and its decline not recorded.
    if (!isOpen(offer.chatID, offer.id))
        return;
    // Recorded before the caller resumes, so an immediate repeat gets declinedBefore. Other
    // endings, such as a failure or no answer, leave no key and the offer may be made again.
    if (outcome.kind == Outcome::Kind::declined)
        decline(offer.chatID, offer.declineKey());
    resolve(offer.id, offer.chatID, std::move(outcome));
}

// The full wait starts over: with a wait of ten minutes, an offer renewed after four ends at
// fourteen.
void IntegrationOfferStore::renewTimeout(const Offer& offer)
{
    if (isOpen(offer.chatID, offer.id))
        startTimeout(m_offers.at(offer.chatID));
}

// The offer stays open without a time limit until it is answered, withdrawn or given a new
// timeout.
void IntegrationOfferStore::stopTimeout(const Offer& offer)
{
    stopTimer(offer.id);
}

void IntegrationOfferStore::stopTimer(const QUuid& offerID)
{
    if (const auto timer = m_timeouts.find(offerID); timer != m_timeouts.end()) {
        // The sleeping task holds a copy of this token, so it must be cancelled; erasing the entry
        // alone would leave the timer running.
        timer->second.cancel();
        m_timeouts.erase(timer);
    }
}

std::optional<IntegrationOffer> IntegrationOfferStore::currentOffer(const QString& chatID) const
{
    const auto found = m_offers.find(chatID);
    if (found == m_offers.end())
        return std::nullopt;
    // A copy, so it stays usable after the offer has ended.
    return found->second;
}

void IntegrationOfferStore::postNotificationForChat(const QString& chatID)
{
    if (const std::optional<Offer> offer = currentOffer(chatID))
        postNotification(*offer);
}

bool IntegrationOfferStore::isDeclined(const QString& chatID, const QString& key) const
{
    const auto found = m_declinedKeys.find(chatID);
    return found != m_declinedKeys.end() && found->second.contains(key);
}

void IntegrationOfferStore::decline(const QString& chatID, const QString& key)
{
    // The key outlasts the offer and blocks equal ones in this chat until forgetDeclinedKeys is
    // called.
    m_declinedKeys[chatID].insert(key);
}

void IntegrationOfferStore::forgetDeclinedKeys(const QString& chatID)
{
    m_declinedKeys.erase(chatID);
}

void IntegrationOfferStore::open(const Offer& offer, Waiter waiter)
{
    // The caller must have checked that the chat has no open offer, as the next line would replace
    // it. Both entries are in place before the signal, so a listener can already read the offer.
    m_waiting[offer.id] = std::move(waiter);
    m_offers[offer.chatID] = offer;
    emit offersChanged(offer.chatID);
    startTimeout(offer);
    postNotification(offer);
    // The starting point for the latency that trackOutcome reports.
    m_shownAt[offer.id] = m_services.clock();
    IntegrationAnalytics::captureForChat(AnalyticsEvent::integrationOfferShown, offer.analyticsProperties(),
                                         offer.chatID);
}

void IntegrationOfferStore::startTimeout(const Offer& offer)
{
    // On a renewal the earlier timer is still asleep and would otherwise end the offer at its old
    // time.
    if (const auto running = m_timeouts.find(offer.id); running != m_timeouts.end())
        running->second.cancel();
    const duzudevi::CancellationToken timer;
    m_timeouts[offer.id] = timer;
    // The timer holds the store weakly; a cancelled timer never ends its offer.
    std::function<QCoro::Task<>()> wait = [store = QPointer<IntegrationOfferStore>(this), sleep = m_services.sleep,
                                           timer, offerID = offer.id, chatID = offer.chatID]() -> QCoro::Task<> {
        QCoro::Task<bool> sleeping = AnswerWait::sleptThrough(sleep, answerWait, timer);
        const bool elapsed = co_await std::move(sleeping);
        // The token is tested again because the timer can be stopped or renewed between the end of
        // the sleep and this line.
        if (elapsed && !timer.isCancelled() && store)
            store->resolve(offerID, chatID, Outcome::of(Outcome::Kind::unanswered));
    };
    duzudevi::launchTask(this, QStringLiteral("integration_offer_timer"), std::move(wait));
}

// Every ending passes through here and the first one wins: it takes the waiter out of the map, so
// a later timeout, answer or cancellation for the same id returns at once.
void IntegrationOfferStore::resolve(const QUuid& offerID, const QString& chatID, Outcome outcome)
{
    const auto waiting = m_waiting.find(offerID);
    if (waiting == m_waiting.end())
        return;
    // This copy of the shared pointer keeps the waiter alive after its entry is erased.
    const Waiter waiter = waiting->second;
    m_waiting.erase(waiting);
    stopTimer(offerID);
    if (isOpen(chatID, offerID)) {
        // Must run before the offer and its shown time are erased, since it reads both.
        trackOutcome(outcome, m_offers.at(chatID));
        m_offers.erase(chatID);
        emit offersChanged(chatID);
        removeNotification(chatID);
    }
    m_shownAt.erase(offerID);
    // Settled last, when the chat is free again, so a caller that makes its next offer straight
    // away is not told busy.
    waiter->settle(std::move(outcome));
}

void IntegrationOfferStore::trackOutcome(const Outcome& outcome, const Offer& offer)
{
    QVariantMap properties = offer.analyticsProperties();
    if (const auto shown = m_shownAt.find(offer.id); shown != m_shownAt.end()) {
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(m_services.clock() - shown->second);
        // An offer shown at 5.0 s and ended at 7.5 s reports 2500; a negative difference is
        // reported as 0.
        properties.insert(QStringLiteral("latency_ms"), qint64(std::max<qint64>(0, elapsed.count())));
    }
    if (outcome.kind == Outcome::Kind::added) {
        IntegrationAnalytics::captureForChat(AnalyticsEvent::integrationOfferAccepted, properties, offer.chatID);
        return;
    }
    const std::optional<QString> reason = declineReason(outcome.kind);
    // Endings without a reason word send no event at all.
    if (!reason)
        return;
    properties.insert(QStringLiteral("reason"), *reason);
    IntegrationAnalytics::captureForChat(AnalyticsEvent::integrationOfferDeclined, properties, offer.chatID);
}

bool IntegrationOfferStore::isOpen(const QString& chatID, const QUuid& offerID) const
{
    const auto found = m_offers.find(chatID);
    // The id is compared as well, because the chat may by now hold a newer offer than the one
    // meant.
    return found != m_offers.end() && found->second.id == offerID;
}

void IntegrationOfferStore::postNotification(const Offer& offer)
{
    const LocalNotification notification{offerNotificationIdentifier(offer.chatID),
                                         offer.notificationTitle(),
                                         offer.notificationBody(),
                                         {{QStringLiteral("chatID"), offer.chatID}},
                                         NotificationUrgency::normal};
    // Posted after the offer is in place, and only while it is still open.
    QMetaObject::invokeMethod(
        this,
        [this, notification, chatID = offer.chatID, offerID = offer.id] {
            // The call is queued, so the offer may have been answered before it runs.
            if (!isOpen(chatID, offerID))
                return;
            const bool posted = m_services.notifications->deliver(notification, chatID);
            // If the offer ended while it was being delivered, resolve removed the notification
            // too early to catch this one, so it is removed here.
            if (posted && !isOpen(chatID, offerID))
                removeNotification(chatID);
        },
        Qt::QueuedConnection);
}

void IntegrationOfferStore::removeNotification(const QString& chatID)
{
    m_services.notifications->center()->remove({offerNotificationIdentifier(chatID)});
}

void IntegrationOfferStore::runningChatsChanged(const QSet<QString>& runningChatIDs)
{
    // Collected first, because resolve erases from m_offers and would invalidate the iterator of a
    // loop over it.
    std::vector<std::pair<QUuid, QString>> stopped;
    for (const auto& [chatID, offer] : m_offers)
        if (!runningChatIDs.contains(chatID))
            stopped.emplace_back(offer.id, chatID);
    for (const auto& [offerID, chatID] : stopped)
        resolve(offerID, chatID, Outcome::of(Outcome::Kind::withdrawn));
}

// Announces each offer still open again once the app is no longer in front. postNotification only
// queues the delivery, so m_offers does not change during the loop.
void IntegrationOfferStore::enteredBackground()
{
    for (const auto& [chatID, offer] : m_offers)
        postNotification(offer);
}

} // namespace vosk
