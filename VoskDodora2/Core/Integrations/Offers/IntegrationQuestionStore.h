#pragma once

#include "Core/AccessRequests/AnswerWait.h"
#include "Foundation/BootClock.h"
#include "Foundation/CancellationToken.h"
#include "Foundation/CrossThreadHandle.h"
#include "Foundation/FirstOutcome.h"
#include "MCP/MCPElicitation.h"
#include "MCP/MCPElicitationResponse.h"

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>
#include <QVariantMap>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace vosk {

class AppState;
class RunningChats;
class CompletionNotificationController;

// The questions MCP servers put to the person while their tools run, one
// first-in-first-out list per chat; the first question of a chat is up
// (shown and notified), the others wait behind it. Each ask is suspended
// until its question ends, exactly once: the person's answer, ten minutes
// from the asking on the boot clock, the chat's agent stopping, or the
// caller's cancellation. In memory only; main thread only.
class IntegrationQuestionStore : public QObject {
    Q_OBJECT

public:
    // A question of one server for the person: a form to fill in, or a page to open.
    struct Question {
        QUuid id;
        // The chat whose agent called the tool.
        QString chatID;
        QString integrationID;
        QString integrationName;
        duzudevi::MCPElicitation elicitation;
        // Whether the person opened the page of a url question.
        bool isPageOpened = false;

        bool operator==(const Question&) const = default;
    };
    using Response = duzudevi::MCPElicitationResponse;
    using Sleep = AnswerWait::Sleep;
    // The asking integration's analytics properties; none when it is not stored.
    using IntegrationProperties = std::function<std::optional<QVariantMap>(const QString& integrationID)>;

    // Why a question ended.
    enum class EndReason { answered, unanswered, withdrawn };

    static constexpr std::chrono::milliseconds answerWait = std::chrono::minutes(10);
    static inline const QString notificationPrefix = QStringLiteral("tarnwick.question.");

    // What the store works with; each must outlive it.
    struct Services {
        RunningChats* chatSessions = nullptr;
        AppState* appState = nullptr;
        CompletionNotificationController* notifications = nullptr;
        Sleep sleep;
        // Measures how long a question was up.
        duzudevi::BootClock::Source clock;
        IntegrationProperties integrationProperties;

        // The application's own.
        static Services application();
    };

    explicit IntegrationQuestionStore(Services services, QObject* parent = nullptr);
    ~IntegrationQuestionStore() override;

    static IntegrationQuestionStore& shared();
    static void setSharedForTesting(std::unique_ptr<IntegrationQuestionStore> store);

    // The screen that shows questions registers itself; until one does (and
    // while none lives) every question is declined at once, since nobody
    // would see it.
    void setPresenter(QObject* presenter);
    // Any thread.
    bool hasPresenter() const { return m_presented; }

    // Queues the question and waits until it ends; never fails. A url
    // question whose address is not https is declined at once. Cancelling the
    // token, also before the question is queued, ends it with cancel.
    QCoro::Task<Response> ask(QString chatID, QString integrationID, QString integrationName,
                              duzudevi::MCPElicitation elicitation, duzudevi::CancellationToken cancellation);

    // The chat's first question, the one that is up.
    std::optional<Question> question(const QString& chatID) const;
    // Ends the question with the answer; does nothing once it has ended.
    void finish(const QUuid& id, const QString& chatID, Response response, EndReason reason);
    // The person is about to open the page of the chat's first question.
    void markPageOpened(const QString& chatID);
    // Asks for the desktop notification of the question while it is up.
    void postNotification(const Question& question);

    // The open questions of each chat, oldest first; a chat is listed only
    // while it has one.
    const std::map<QString, std::vector<Question>>& queues() const { return m_queues; }

signals:
    // The chat's list of questions changed.
    void queuesChanged(const QString& chatID);

private:
    using Waiter = std::shared_ptr<duzudevi::FirstOutcome<Response>>;

    void enqueue(const Question& question, Waiter waiter);
    void startTimeout(const Question& question);
    void withdrawQuestions(const QString& chatID);
    void markShown(const Question& question);
    void recordOutcome(Response::Action action, EndReason reason, const Question& question);
    QVariantMap analyticsProperties(const Question& question) const;
    bool isUp(const QString& chatID, const QUuid& id) const;
    void removeNotification(const QString& chatID);
    void runningChatsChanged(const QSet<QString>& runningChatIDs);
    void enteredBackground();

    Services m_services;
    duzudevi::CrossThreadHandle<IntegrationQuestionStore> m_handle;
    QMetaObject::Connection m_presenterGone;
    std::atomic<bool> m_presented = false;
    std::map<QString, std::vector<Question>> m_queues;
    std::map<QUuid, Waiter> m_waiting;
    std::map<QUuid, duzudevi::CancellationToken> m_timeouts;
    std::map<QUuid, std::chrono::nanoseconds> m_shownAt;
};

} // namespace vosk
