/*
 * Keeps the open questions of MCP servers in a list per chat and suspends the asker until its
 * question ends. ask queues a question with a waiter and a ten-minute timer, then awaits the
 * waiter's future. An answer, the timer, a cancelled token and a stopped agent all end a question
 * through finish, where the entry in m_waiting decides which came first. finish also takes the
 * question off its list, reports its outcome and brings up the next one. The destructor bypasses
 * finish and settles the waiters that are left itself.
 */
#include "Core/Integrations/Offers/IntegrationQuestionStore.h"

#include "Core/AccessRequests/AnswerWait.h"
#include "Core/Application/AppState.h"
#include "Core/Integrations/AppIntegrationStore.h"
#include "Core/Integrations/IntegrationAnalytics.h"
#include "Core/Notifications/CompletionNotificationController.h"
#include "Core/RunningChats/RunningChats.h"
#include "Foundation/CancellableSleep.h"
#include "Foundation/TaskLauncher.h"
#include "Integrations/IntegrationStore.h"

#include <QCoroFuture>
#include <QPointer>

#include <algorithm>

namespace vosk {

namespace {

using Action = duzudevi::MCPElicitationResponse::Action;

std::unique_ptr<IntegrationQuestionStore>& sharedQuestionStore()
{
    static std::unique_ptr<IntegrationQuestionStore> store;
    return store;
}

// One identifier per chat, not per question: removing by chat id takes down whichever question's
// notification was posted there.
QString questionNotificationIdentifier(const QString& chatID)
{
    return IntegrationQuestionStore::notificationPrefix + chatID;
}

duzudevi::MCPElicitationResponse answerWith(Action action)
{
    return {action, std::nullopt};
}

// The page of a url question is opened outside the app, where other schemes
// would run a local handler: only https is ever put to the person.
bool isSafeToAsk(const duzudevi::MCPElicitation& elicitation)
{
    const auto* page = std::get_if<duzudevi::MCPElicitation::Url>(&elicitation.value);
    return !page || (page->url.scheme() == QStringLiteral("https") && !page->url.host().isEmpty());
}

std::optional<QVariantMap> storedIntegrationProperties(const QString& integrationID)
{
    // Looked up anew for each event, so an integration removed while its question is open gives no
    // properties from then on.
    const std::optional<duzudevi::Integration> integration = AppIntegrationStore::shared().integration(integrationID);
    if (!integration)
        return std::nullopt;
    return IntegrationAnalytics::analyticsProperties(*integration);
}

QString notificationTitle(const IntegrationQuestionStore::Question& question)
{
    return question.integrationName + QStringLiteral(" needs your answer");
}

QString notificationBody(const IntegrationQuestionStore::Question& question)
{
    const QString& message = question.elicitation.message();
    return message.isEmpty() ? QStringLiteral("Open the chat to answer.") : message;
}

qint64 fieldCount(const duzudevi::JSONValue& schema)
{
    // Counts the top-level members of "properties": a schema with name and email there gives 2. A
    // schema without "properties", or with something other than an object there, gives 0.
    const std::optional<duzudevi::JSONValue> properties = schema["properties"];
    const duzudevi::JSONValue::Object* members = properties ? properties->objectValue() : nullptr;
    return members ? qint64(members->size()) : 0;
}

} // namespace

IntegrationQuestionStore::Services IntegrationQuestionStore::Services::application()
{
    // The values are matched to the fields by position, so their order must follow the declaration
    // of Services.
    return {&RunningChats::shared(), &AppState::shared(), &CompletionNotificationController::shared(),
            duzudevi::sleepFor, duzudevi::BootClock::now, storedIntegrationProperties};
}

IntegrationQuestionStore::IntegrationQuestionStore(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_handle(this)
{
    connect(m_services.chatSessions, &RunningChats::runningChatIDsChanged, this,
            &IntegrationQuestionStore::runningChatsChanged);
    connect(m_services.appState, &AppState::didEnterBackground, this, &IntegrationQuestionStore::enteredBackground);
}

IntegrationQuestionStore::~IntegrationQuestionStore()
{
    m_handle.release();
    for (auto& [id, timer] : m_timeouts)
        timer.cancel();
    // Without this an ask still waiting would never resume. No signal is emitted and no outcome is
    // reported for these questions.
    for (auto& [id, waiter] : m_waiting)
        waiter->settle(answerWith(Action::cancel));
}

IntegrationQuestionStore& IntegrationQuestionStore::shared()
{
    std::unique_ptr<IntegrationQuestionStore>& store = sharedQuestionStore();
    if (!store)
        store = std::make_unique<IntegrationQuestionStore>(Services::application());
    return *store;
}

void IntegrationQuestionStore::setSharedForTesting(std::unique_ptr<IntegrationQuestionStore> store)
{
    // The store that was there is destroyed by the assignment, which ends its open questions with
    // cancel.
    sharedQuestionStore() = std::move(store);
}

void IntegrationQuestionStore::setPresenter(QObject* presenter)
{
    // The former presenter must be let go first, or its later destruction would clear the flag
    // while the new one is showing questions.
    disconnect(m_presenterGone);
    m_presented = presenter != nullptr;
    if (presenter)
        m_presenterGone = connect(presenter, &QObject::destroyed, this, [this] { m_presented = false; });
}

QCoro::Task<duzudevi::MCPElicitationResponse> IntegrationQuestionStore::ask(QString chatID, QString integrationID,
                                                                            QString integrationName,
                                                                            duzudevi::MCPElicitation elicitation,
                                                                            duzudevi::CancellationToken cancellation)
{
    // A question nobody would see, or a page that is not https, is declined unseen.
    if (!hasPresenter() || !isSafeToAsk(elicitation))
        co_return answerWith(Action::decline);

    const Question question{QUuid::createUuid(), chatID, integrationID, integrationName, std::move(elicitation), false};
    auto waiter = std::make_shared<duzudevi::FirstOutcome<Response>>();
    // Taken before the waiter is moved into enqueue, since the pointer here is empty afterwards.
    const QFuture<Response> answered = waiter->future();
    enqueue(question, std::move(waiter));

    // Also for a token cancelled already: the question was queued and ends at once.
    std::function<void()> withdrawOnCancel = [handle = m_handle, id = question.id, chatID] {
        handle.invoke([id, chatID](IntegrationQuestionStore& store) {
            store.finish(id, chatID, answerWith(Action::cancel), EndReason::withdrawn);
        });
    };
    // Lives in the coroutine's frame, so cancellation stays wired to the question for the whole
    // wait.
    const duzudevi::CancellationRegistration registration(cancellation, std::move(withdrawOnCancel));
    // Nothing of the store is touched after the wait: it may be gone by then.
    const Response response = co_await answered;
    co_return response;
}

std::optional<IntegrationQuestionStore::Question> IntegrationQuestionStore::question(const QString& chatID) const
{
    const auto found = m_queues.find(chatID);
    if (found == m_queues.end() || found->second.empty())
        return std::nullopt;
    // A copy, so the caller's question stays valid when finish later erases it from the list.
    return found->second.front();
}

void IntegrationQuestionStore::finish(const QUuid& id, const QString& chatID, Response response, EndReason reason)
{
    // The entry in m_waiting is what makes a question end once. If the answer comes first and the
    // token is cancelled a moment later, the second call finds no entry and changes nothing.
    const auto waiting = m_waiting.find(id);
    if (waiting == m_waiting.end())
        return;
    // This copy keeps the waiter alive after its entry is erased, as it is settled only at the
    // end.
    const Waiter waiter = waiting->second;
    m_waiting.erase(waiting);
    if (const auto timer = m_timeouts.find(id); timer != m_timeouts.end()) {
        timer->second.cancel();
        m_timeouts.erase(timer);
    }
    // Must be read before the question leaves its list; afterwards the id is never at the front
    // and the notification would stay.
    const bool wasUp = isUp(chatID, id);
    if (const auto queue = m_queues.find(chatID); queue != m_queues.end()) {
        std::vector<Question>& questions = queue->second;
        const auto ended = std::find_if(questions.begin(), questions.end(),
                                        [&id](const Question& question) { return question.id == id; });
        // Recorded before the erase below, which invalidates the iterator to the ended question.
        if (ended != questions.end())
            recordOutcome(response.action, reason, *ended);
        std::erase_if(questions, [&id](const Question& question) { return question.id == id; });
        // Chats with an empty list are dropped, and enteredBackground relies on that when it takes
        // front() unchecked. The reference to the list is dangling after this.
        if (questions.empty())
            m_queues.erase(queue);
        emit queuesChanged(chatID);
    }
    if (wasUp) {
        removeNotification(chatID);
        // Looked up afresh, because the list may have been erased above or changed by a slot of
        // queuesChanged. With A and B queued, ending A posts B; ending B while A is up touches no
        // notification.
        if (const std::optional<Question> next = question(chatID)) {
            postNotification(*next);
            if (reason != EndReason::withdrawn)
                markShown(*next);
        }
    }
    // Settled last, so the list, the notification and the analytics are already up to date when
    // the asker resumes.
    waiter->settle(std::move(response));
}

void IntegrationQuestionStore::markPageOpened(const QString& chatID)
{
    const auto queue = m_queues.find(chatID);
    if (queue == m_queues.end() || queue->second.empty())
        return;
    queue->second.front().isPageOpened = true;
    emit queuesChanged(chatID);
}

void IntegrationQuestionStore::postNotification(const Question& question)
{
    // Built now and captured by value, since the question may be gone from its list when the
    // queued call runs.
    const LocalNotification notification{questionNotificationIdentifier(question.chatID),
                                         notificationTitle(question),
                                         notificationBody(question),
                                         {{QStringLiteral("chatID"), question.chatID}},
                                         NotificationUrgency::normal};
    // Posted only while the question is still up, and taken back when it
    // ended while being posted.
    QMetaObject::invokeMethod(
        this,
        [this, notification, chatID = question.chatID, id = question.id] {
            // Being queued, the post runs on a later turn of the event loop. When A, B and C are
            // withdrawn in one go, ending A queues a post for B and ending B one for C, but
            // neither is up any more and nothing is posted.
            if (!isUp(chatID, id))
                return;
            const bool posted = m_services.notifications->deliver(notification, chatID);
            if (posted && !isUp(chatID, id))
                removeNotification(chatID);
        },
        Qt::QueuedConnection);
}

void IntegrationQuestionStore::enqueue(const Question& question, Waiter waiter)
{
    // The waiter goes in before the signal, because finish ignores an id without one and a slot
    // may end the question right away.
    m_waiting[question.id] = std::move(waiter);
    m_queues[question.chatID].push_back(question);
    emit queuesChanged(question.chatID);
    startTimeout(question);
    // A question behind another one is neither notified nor marked shown here; it waits until
    // finish brings it to the front.
    if (isUp(question.chatID, question.id)) {
        postNotification(question);
        markShown(question);
    }
}

// The timer runs while a question still waits behind another. If A is asked at minute 0 and B at
// minute 4, and A is answered at minute 9, B has 5 minutes left and ends at minute 14.
void IntegrationQuestionStore::startTimeout(const Question& question)
{
    const duzudevi::CancellationToken timer;
    m_timeouts[question.id] = timer;
    // Ten minutes from the asking, not from coming up; the timer holds the store weakly.
    std::function<QCoro::Task<>()> wait = [store = QPointer<IntegrationQuestionStore>(this), sleep = m_services.sleep,
                                           timer, id = question.id, chatID = question.chatID]() -> QCoro::Task<> {
        QCoro::Task<bool> sleeping = AnswerWait::sleptThrough(sleep, answerWait, timer);
        const bool elapsed = co_await std::move(sleeping);
        // The token is checked again because it may be cancelled between the end of the sleep and
        // this line.
        if (elapsed && !timer.isCancelled() && store)
            store->finish(id, chatID, answerWith(Action::cancel), EndReason::unanswered);
    };
    duzudevi::launchTask(this, QStringLiteral("integration_question_timer"), std::move(wait));
}

void IntegrationQuestionStore::withdrawQuestions(const QString& chatID)
{
    const auto queue = m_queues.find(chatID);
    if (queue == m_queues.end())
        return;
    // Iterates over a copy, because finish erases from the list and, with the last question, the
    // list itself.
    const std::vector<Question> snapshot = queue->second;
    for (const Question& question : snapshot)
        finish(question.id, chatID, answerWith(Action::cancel), EndReason::withdrawn);
}

void IntegrationQuestionStore::markShown(const Question& question)
{
    m_shownAt[question.id] = m_services.clock();
    IntegrationAnalytics::captureForChat(AnalyticsEvent::integrationQuestionShown, analyticsProperties(question),
                                         question.chatID);
}

void IntegrationQuestionStore::recordOutcome(Action action, EndReason reason, const Question& question)
{
    const auto shown = m_shownAt.find(question.id);
    // Without a start time the question was never marked shown, so its end is not reported either.
    // Erasing the entry below keeps it to one outcome per showing.
    if (shown == m_shownAt.end())
        return;
    // The cast drops fractions: 2,500,900 microseconds become 2500 ms.
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(m_services.clock() - shown->second);
    m_shownAt.erase(shown);
    QVariantMap properties = analyticsProperties(question);
    properties.insert(QStringLiteral("latency_ms"), qint64(std::max<qint64>(0, elapsed.count())));
    // Accepting or declining counts as answered. An answer whose action is cancel falls through
    // and is reported as cancelled with the reason "dismissed", while the timer gives
    // "unanswered".
    if (reason == EndReason::answered && action != Action::cancel) {
        properties.insert(QStringLiteral("action"), duzudevi::MCPElicitationResponse::rawValue(action));
        IntegrationAnalytics::captureForChat(AnalyticsEvent::integrationQuestionAnswered, properties, question.chatID);
        return;
    }
    const QString why = reason == EndReason::answered  ? QStringLiteral("dismissed")
                        : reason == EndReason::unanswered ? QStringLiteral("unanswered")
                                                          : QStringLiteral("withdrawn");
    properties.insert(QStringLiteral("reason"), why);
    IntegrationAnalytics::captureForChat(AnalyticsEvent::integrationQuestionCancelled, properties, question.chatID);
}

QVariantMap IntegrationQuestionStore::analyticsProperties(const Question& question) const
{
    // An integration that is not stored adds nothing, but the mode is still reported.
    QVariantMap properties = m_services.integrationProperties(question.integrationID).value_or(QVariantMap());
    if (const auto* form = std::get_if<duzudevi::MCPElicitation::Form>(&question.elicitation.value)) {
        properties.insert(QStringLiteral("mode"), QStringLiteral("form"));
        properties.insert(QStringLiteral("field_count"), fieldCount(form->schema));
    } else {
        properties.insert(QStringLiteral("mode"), QStringLiteral("page"));
    }
    return properties;
}

bool IntegrationQuestionStore::isUp(const QString& chatID, const QUuid& id) const
{
    const std::optional<Question> first = question(chatID);
    return first && first->id == id;
}

void IntegrationQuestionStore::removeNotification(const QString& chatID)
{
    m_services.notifications->center()->remove({questionNotificationIdentifier(chatID)});
}

void IntegrationQuestionStore::runningChatsChanged(const QSet<QString>& runningChatIDs)
{
    // The ids are collected first, since withdrawing erases entries of m_queues and would
    // invalidate the loop over it.
    QStringList stopped;
    for (const auto& [chatID, questions] : m_queues)
        if (!runningChatIDs.contains(chatID))
            stopped.append(chatID);
    for (const QString& chatID : stopped)
        withdrawQuestions(chatID);
}

void IntegrationQuestionStore::enteredBackground()
{
    // Safe to call inside the loop because postNotification merely queues its work and leaves
    // m_queues alone.
    for (const auto& [chatID, questions] : m_queues)
        postNotification(questions.front());
}

} // namespace vosk
