/*
 * Holds the pending question of each chat and suspends the asking coroutine until it is settled.
 * ask() either refuses at once or registers a request, which stores it with its waiter, starts the
 * timer and queues a notification. While the asker waits, buttons, timer, cancellation and the end
 * of a turn lead to finish(), which takes the waiter out of m_waiting, so the first caller wins.
 * An entry in m_requests can outlive its waiter: an allowed clone stays there as working. The maps
 * have no lock, so everything runs on the store's thread, and cancellation from elsewhere goes
 * through m_handle.
 */
#include "Core/AccessRequests/AccessRequestStore.h"

#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Core/Application/AppState.h"
#include "Core/ChatLookup/ChatLookup.h"
#include "Core/RunningChats/RunningChats.h"
#include "Foundation/CancellableSleep.h"
#include "Foundation/TaskLauncher.h"
#include "Core/Notifications/CompletionNotificationController.h"
#include "Projects/ProjectModel.h"

#include <QCoroFuture>
#include <QPointer>
#include <QThread>

#include <cmath>

namespace vosk {

namespace {

std::unique_ptr<AccessRequestStore>& sharedStore()
{
    static std::unique_ptr<AccessRequestStore> store;
    return store;
}

// The whole milliseconds since the request was asked.
qint64 latencyMilliseconds(const AccessRequest& request)
{
    const double seconds = duzudevi::Date::now().secondsSince(request.askedAt);
    // Rounded down, so 1.2345 s gives 1234; a wall clock set back while the person was deciding
    // gives 0 instead of a negative time.
    return std::max<qint64>(0, static_cast<qint64>(std::floor(seconds * 1000)));
}

QString notificationIdentifier(const QString& chatID)
{
    // Built from the chat alone, which is enough because a chat has one pending request; removal
    // then needs no request id.
    return AccessRequestStore::notificationPrefix + chatID;
}

} // namespace

AccessRequestStore::Services AccessRequestStore::Services::application()
{
    return {&RunningChats::shared(), &AppState::shared(), &CompletionNotificationController::shared(),
            ChatLookup::project, duzudevi::sleepFor};
}

AccessRequestStore::AccessRequestStore(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_handle(this)
{
    // A running-set change is how the store learns that a turn ended. Going to the background
    // posts the open questions again, since the person may no longer see the bar.
    connect(m_services.chatSessions, &RunningChats::runningChatIDsChanged, this,
            &AccessRequestStore::withdrawRequestsOutsideTurns);
    connect(m_services.appState, &AppState::didEnterBackground, this, &AccessRequestStore::notifyAllAsking);
}

AccessRequestStore::~AccessRequestStore()
{
    // Cancellation callbacks hold copies of this handle and lead to finish(), which erases from
    // the maps walked below, so it is released before the loops.
    m_handle.release();
    for (auto& [id, timer] : m_timeouts)
        timer.cancel();
    // No asker is left waiting for a store that is gone.
    for (auto& [id, waiter] : m_waiting)
        waiter->settle(Answer::withdrawn);
}

AccessRequestStore& AccessRequestStore::shared()
{
    std::unique_ptr<AccessRequestStore>& store = sharedStore();
    // Also true after setSharedForTesting(nullptr), so the next use builds a fresh store.
    if (!store)
        store = std::make_unique<AccessRequestStore>(Services::application());
    return *store;
}

void AccessRequestStore::setSharedForTesting(std::unique_ptr<AccessRequestStore> store)
{
    sharedStore() = std::move(store);
}

// The parameters are taken by value because the coroutine outlives the call that started it. The
// checks run before anything is registered, so an early return leaves no request, timer or
// notification behind.
QCoro::Task<AccessRequestAnswer> AccessRequestStore::ask(QString chatID, Target target, bool outsideTurn,
                                                         duzudevi::CancellationToken cancellation, QUuid requestID)
{
    Q_ASSERT(QThread::currentThread() == thread());
    // An id already waiting belongs to another question: never two askers on one request.
    if (m_requests.contains(chatID) || m_waiting.contains(requestID))
        co_return Answer::busy;
    // Taken before the target is moved into the request below.
    const QString key = target.key();
    // A question from outside a turn lifts an earlier decline of the same target and is shown; one
    // from within a turn is refused by that decline.
    if (outsideTurn) {
        if (const auto declined = m_declinedTargets.find(chatID); declined != m_declinedTargets.end())
            declined->second.remove(key);
    } else if (const auto declined = m_declinedTargets.find(chatID);
               declined != m_declinedTargets.end() && declined->second.contains(key)) {
        co_return Answer::declinedBefore;
    }
    // Cancelled before anything was shown: nothing to show or take back.
    if (cancellation.isCancelled())
        co_return Answer::withdrawn;

    const std::shared_ptr<duzudevi::ProjectModel> project = m_services.projectOfChat(chatID);
    const Request request{requestID,
                          duzudevi::Date::now(),
                          chatID,
                          std::move(target),
                          project ? std::optional<QString>(project->name()) : std::nullopt,
                          outsideTurn,
                          Request::Phase::asking};
    auto waiter = std::make_shared<duzudevi::FirstOutcome<Answer>>();
    // The future is taken first, because the next call moves the waiter away.
    const QFuture<Answer> answered = waiter->future();
    registerRequest(request, std::move(waiter));

    // The token may be cancelled on any thread; the request ends on this one.
    std::function<void()> withdrawOnCancel = [handle = m_handle, requestID, chatID] {
        handle.invoke([requestID, chatID](AccessRequestStore& store) {
            store.finish(requestID, chatID, Answer::withdrawn);
        });
    };
    // A local of the coroutine, so the registration lasts exactly as long as the wait.
    const duzudevi::CancellationRegistration registration(cancellation, std::move(withdrawOnCancel));
    // The store must not be touched after this wait: its destructor settles waiters too, so it may
    // be gone when the coroutine resumes.
    co_return co_await answered;
}

QCoro::Task<QString> AccessRequestStore::askForProjectsFolder(QString projectName, QString chatID,
                                                              duzudevi::CancellationToken cancellation)
{
    const Target target{Target::ProjectsFolder{projectName}};
    const QPointer<AccessRequestStore> self(this);
    QCoro::Task<Answer> asking = ask(chatID, target, false, cancellation);
    const Answer answer = co_await std::move(asking);
    // The chosen folder went with the store, so even an allowed answer can't be honoured and is
    // reported as withdrawn; other answers are kept.
    if (!self)
        throw AnswerError(answer == Answer::allowed ? Answer::withdrawn : answer);
    // Taken out before the answer is looked at, so a folder is used once and can't turn up as the
    // result of a later question.
    const auto chosen = m_chosenFolders.find(chatID);
    std::optional<QString> folder;
    if (chosen != m_chosenFolders.end()) {
        folder = chosen->second;
        m_chosenFolders.erase(chosen);
    }
    if (answer != Answer::allowed)
        throw AnswerError(answer);
    // Happens when answer(chatID, true) ended the request, as only chooseFolder() stores a folder.
    if (!folder)
        throw AnswerError(Answer::declined);
    co_return *folder;
}

std::optional<AccessRequest> AccessRequestStore::request(const QString& chatID) const
{
    const auto found = m_requests.find(chatID);
    if (found == m_requests.end())
        return std::nullopt;
    // A copy, so the id that callers pass on by reference stays valid when finish() erases the
    // entry.
    return found->second;
}

void AccessRequestStore::answer(const QString& chatID, bool allow)
{
    const std::optional<Request> pending = request(chatID);
    // The phase check keeps a late click from answering a clone that was already allowed and is
    // now working.
    if (pending && pending->phase == Request::Phase::asking)
        finish(pending->id, chatID, allow ? Answer::allowed : Answer::declined);
}

void AccessRequestStore::answerAlways(const QString& chatID)
{
    const std::optional<Request> pending = request(chatID);
    if (pending && pending->phase == Request::Phase::asking && pending->target.offersAlwaysAllow())
        finish(pending->id, chatID, Answer::allowedAlways);
}

void AccessRequestStore::chooseFolder(const QString& folder, const QString& chatID)
{
    const std::optional<Request> pending = request(chatID);
    if (!pending || pending->phase != Request::Phase::asking
        || !std::holds_alternative<Target::ProjectsFolder>(pending->target.value))
        return;
    // Stored before finish(), because settling the waiter can resume askForProjectsFolder(), which
    // looks for the folder right away.
    m_chosenFolders[chatID] = folder;
    finish(pending->id, chatID, Answer::allowed);
}

void AccessRequestStore::withdraw(const QString& chatID)
{
    const std::optional<Request> pending = request(chatID);
    if (!pending)
        return;
    // Without a waiter the question was already answered and its end event sent, as with a clone
    // at work; only the entry is left to remove.
    if (m_waiting.contains(pending->id))
        finish(pending->id, chatID, Answer::withdrawn);
    else
        removeRequest(chatID);
}

void AccessRequestStore::setRequest(const QString& chatID, const QUuid& requestID)
{
    // A finished clone may report late, when the chat already shows a newer request; comparing ids
    // leaves that one alone.
    if (isCurrent(chatID, requestID))
        removeRequest(chatID);
}

void AccessRequestStore::notifyPending(const QString& chatID)
{
    const std::optional<Request> pending = request(chatID);
    if (pending && pending->phase == Request::Phase::asking)
        postNotification(*pending);
}

void AccessRequestStore::forgetDeclinedTargets(const QString& chatID)
{
    m_declinedTargets.erase(chatID);
}

void AccessRequestStore::registerRequest(const Request& request, Waiter waiter)
{
    // Both maps are filled before the signal, so listeners that read requests() find the new entry
    // complete.
    m_waiting[request.id] = std::move(waiter);
    m_requests[request.chatID] = request;
    emit requestsChanged(request.chatID);
    startTimer(request);
    postNotification(request);
    capture(AnalyticsEvent::accessRequestShown, request);
}

void AccessRequestStore::startTimer(const Request& request)
{
    const duzudevi::CancellationToken timer;
    // Copies of a token share one state, so cancelling this entry in finish() ends the sleep
    // started below.
    m_timeouts[request.id] = timer;
    // The timer holds the store weakly: a store that is gone has settled every asker.
    std::function<QCoro::Task<>()> wait = [store = QPointer<AccessRequestStore>(this), sleep = m_services.sleep,
                                           timer, requestID = request.id,
                                           chatID = request.chatID]() -> QCoro::Task<> {
        QCoro::Task<bool> sleeping = AnswerWait::sleptThrough(sleep, answerWait, timer);
        const bool elapsed = co_await std::move(sleeping);
        // A request that ended in the meantime is no longer in m_waiting, so a late call does
        // nothing.
        if (elapsed && store)
            store->finish(requestID, chatID, Answer::unanswered);
    };
    duzudevi::launchTask(this, QStringLiteral("access_request_timer"), std::move(wait));
}

// The one place where a waiting request ends while the store lives. Its order matters: bookkeeping
// first, the asker last.
void AccessRequestStore::finish(const QUuid& requestID, const QString& chatID, Answer answer)
{
    const auto waiting = m_waiting.find(requestID);
    if (waiting == m_waiting.end())
        return;
    // This copy keeps the waiter alive once its map entry is erased.
    const Waiter waiter = waiting->second;
    m_waiting.erase(waiting);
    if (const auto timer = m_timeouts.find(requestID); timer != m_timeouts.end()) {
        timer->second.cancel();
        m_timeouts.erase(timer);
    }
    // The chat's entry may be gone or belong to another request by now; then only the waiter is
    // settled, with no event and no remembered decline.
    if (const auto current = m_requests.find(chatID); current != m_requests.end() && current->second.id == requestID) {
        Request& request = current->second;
        // Sent while the reference is still valid; removeRequest() below erases what it points to.
        sendEndEvent(request, answer);
        // Only an explicit refusal is remembered. After unanswered or withdrawn the agent can put
        // the same question again.
        if (answer == Answer::declined)
            m_declinedTargets[chatID].insert(request.target.key());
        // The entry stays in m_requests, so other questions in this chat get busy until
        // setRequest() or withdraw() removes it.
        if (answer == Answer::allowed && std::holds_alternative<Target::Repository>(request.target.value)) {
            // Shown on while the clone runs, until the project tools clear it.
            request.phase = Request::Phase::working;
            emit requestsChanged(chatID);
        } else {
            removeRequest(chatID);
        }
    }
    removeNotification(chatID);
    // Settled last, so an asker that resumes at once finds the maps up to date and can ask its
    // next question without meeting its own old request.
    waiter->settle(answer);
}

void AccessRequestStore::sendEndEvent(const Request& request, Answer answer)
{
    // An Allow after 2.5 seconds sends latency_ms 2500 and always false.
    const QVariantMap latency{{QStringLiteral("latency_ms"), latencyMilliseconds(request)}};
    switch (answer) {
    case Answer::allowed:
    case Answer::allowedAlways: {
        QVariantMap properties = latency;
        properties.insert(QStringLiteral("always"), answer == Answer::allowedAlways);
        capture(AnalyticsEvent::accessRequestAllowed, request, properties);
        return;
    }
    case Answer::declined:
        capture(AnalyticsEvent::accessRequestDenied, request, latency);
        return;
    case Answer::unanswered:
        capture(AnalyticsEvent::accessRequestTimedOut, request, latency);
        return;
    case Answer::withdrawn:
        capture(AnalyticsEvent::accessRequestWithdrawn, request, latency);
        return;
    // These answers come from ask() before a request is registered, so there is no shown event to
    // match.
    case Answer::busy:
    case Answer::declinedBefore:
        return;
    }
}

void AccessRequestStore::capture(AnalyticsEvent event, const Request& request, QVariantMap properties)
{
    properties.insert(request.target.analyticsProperties());
    properties.insert(QStringLiteral("chat_id"), request.chatID);
    properties.insert(QStringLiteral("in_project"), request.chatProjectName.has_value());
    // Looked up again at each event, whereas in_project comes from the name saved when the
    // question was asked; a chat that moved in between can make the two differ.
    if (const std::shared_ptr<duzudevi::ProjectModel> project = m_services.projectOfChat(request.chatID))
        ProductAnalyticsManager::captureProject(event, *project, properties);
    else
        ProductAnalyticsManager::capture(event, properties);
}

void AccessRequestStore::removeRequest(const QString& chatID)
{
    // Signals only when something was removed, so repeated calls stay silent.
    if (m_requests.erase(chatID) > 0)
        emit requestsChanged(chatID);
}

bool AccessRequestStore::isCurrent(const QString& chatID, const QUuid& requestID) const
{
    const auto current = m_requests.find(chatID);
    return current != m_requests.end() && current->second.id == requestID;
}

void AccessRequestStore::postNotification(const Request& request)
{
    const LocalNotification notification{notificationIdentifier(request.chatID),
                                         request.notificationTitle(),
                                         request.notificationBody(),
                                         {{QStringLiteral("chatID"), request.chatID}},
                                         NotificationUrgency::normal};
    // Posted after the request is in place, and only while it is still pending.
    QMetaObject::invokeMethod(
        this,
        [this, notification, chatID = request.chatID, requestID = request.id] {
            // The call is queued, so the request may have been answered before it runs. With the
            // store as context object, Qt drops the call if the store is destroyed first.
            if (!isCurrent(chatID, requestID))
                return;
            const bool posted = m_services.notifications->deliver(notification, chatID);
            // If the request ended during deliver(), finish() tried to remove the notification too
            // early, so it is taken back here.
            if (posted && !isCurrent(chatID, requestID))
                m_services.notifications->center()->remove({notification.identifier});
        },
        Qt::QueuedConnection);
}

void AccessRequestStore::removeNotification(const QString& chatID)
{
    m_services.notifications->center()->remove({notificationIdentifier(chatID)});
}

void AccessRequestStore::withdrawRequestsOutsideTurns(const QSet<QString>& runningChatIDs)
{
    // Collected first, because withdraw() erases from m_requests and would invalidate the running
    // loop.
    QStringList ended;
    for (const auto& [chatID, request] : m_requests)
        if (!request.outsideTurn && !runningChatIDs.contains(chatID))
            ended.append(chatID);
    for (const QString& chatID : ended)
        withdraw(chatID);
}

void AccessRequestStore::notifyAllAsking()
{
    // Posting is queued, so m_requests doesn't change during this loop.
    for (const auto& [chatID, request] : m_requests)
        if (request.phase == Request::Phase::asking)
            postNotification(request);
}

} // namespace vosk
