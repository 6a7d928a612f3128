#pragma once

#include "Core/AccessRequests/AccessRequest.h"
#include "Core/AccessRequests/AccessRequestAnswer.h"
#include "Core/AccessRequests/AccessRequestTarget.h"
#include "Core/AccessRequests/AnswerWait.h"
#include "Core/Analytics/AnalyticsEvent.h"
#include "Foundation/CancellationToken.h"
#include "Foundation/CrossThreadHandle.h"
#include "Foundation/FirstOutcome.h"

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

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

// The questions the agent's tools put to the person before they reach
// beyond what a chat may do. Each chat has at most one pending request; its
// asker waits, suspended, for the answer, at most ten minutes. The bar above
// the composer shows it, and a desktop notification when the person is not
// looking at the chat.
//
// Every request ends exactly once, whichever comes first: an answer, the
// ten minutes, a withdrawal, the end of the chat's agent turn, or the
// asker's cancellation; what comes later changes nothing. Main thread only.
class AccessRequestStore : public QObject {
    Q_OBJECT

public:
    using Target = AccessRequestTarget;
    using Request = AccessRequest;
    using Answer = AccessRequestAnswer;
    using AnswerError = AccessRequestAnswerError;
    // Waits on the boot clock, so time the machine slept counts; a cancelled
    // token ends the wait with CancelledError.
    using Sleep = AnswerWait::Sleep;
    using ProjectOfChat = std::function<std::shared_ptr<duzudevi::ProjectModel>(const QString& chatID)>;

    static constexpr std::chrono::milliseconds answerWait = std::chrono::minutes(10);
    static inline const QString notificationPrefix = QStringLiteral("tarnwick.access.");

    // What the store works with; each must outlive it.
    struct Services {
        RunningChats* chatSessions = nullptr;
        AppState* appState = nullptr;
        CompletionNotificationController* notifications = nullptr;
        ProjectOfChat projectOfChat;
        Sleep sleep;

        // The application's own: the shared sessions, app state and
        // notifications, the chat lookup and the boot clock.
        static Services application();
    };

    explicit AccessRequestStore(Services services, QObject* parent = nullptr);
    ~AccessRequestStore() override;

    // The application's store, made on first use.
    static AccessRequestStore& shared();
    // Puts a store of the test's own in place of the shared one; nullptr
    // makes the next use make a fresh one.
    static void setSharedForTesting(std::unique_ptr<AccessRequestStore> store);

    // Asks the person and waits for the answer. `busy` and `declinedBefore`
    // come at once and show nothing. Cancelling the token ends the request
    // `withdrawn`, also when it comes before the request is shown. A caller
    // that clears a running clone itself (setRequest) passes the id it will
    // clear; otherwise every request gets a new one.
    QCoro::Task<Answer> ask(QString chatID, Target target, bool outsideTurn, duzudevi::CancellationToken cancellation,
                            QUuid requestID = QUuid::createUuid());
    // Asks where new projects go and takes the folder the person chose.
    // Throws AnswerError with the answer when none was chosen (`declined`
    // when the person allowed without choosing one).
    QCoro::Task<QString> askForProjectsFolder(QString projectName, QString chatID,
                                              duzudevi::CancellationToken cancellation);

    // The pending request of each chat.
    const std::map<QString, Request>& requests() const { return m_requests; }
    std::optional<Request> request(const QString& chatID) const;

    // The bar's buttons. Each acts only on a request that is still `asking`;
    // Always Allow only where the target offers it.
    void answer(const QString& chatID, bool allow);
    void answerAlways(const QString& chatID);
    void chooseFolder(const QString& folder, const QString& chatID);
    // Ends the chat's request `withdrawn` when its asker waits, otherwise
    // just takes it off.
    void withdraw(const QString& chatID);
    // Takes the request with this id off (a clone that finished); another
    // request of the chat stays, whoever asked it.
    void setRequest(const QString& chatID, const QUuid& requestID);
    // Posts the notification of the chat's request when it is `asking`.
    void notifyPending(const QString& chatID);
    // The person wrote in the chat: what they declined may be asked again.
    void forgetDeclinedTargets(const QString& chatID);

signals:
    // The chat's pending request came, changed or went.
    void requestsChanged(const QString& chatID);

private:
    using Waiter = std::shared_ptr<duzudevi::FirstOutcome<Answer>>;

    void registerRequest(const Request& request, Waiter waiter);
    void startTimer(const Request& request);
    void finish(const QUuid& requestID, const QString& chatID, Answer answer);
    void sendEndEvent(const Request& request, Answer answer);
    void capture(AnalyticsEvent event, const Request& request, QVariantMap properties = {});
    void removeRequest(const QString& chatID);
    bool isCurrent(const QString& chatID, const QUuid& requestID) const;
    void postNotification(const Request& request);
    void removeNotification(const QString& chatID);
    void withdrawRequestsOutsideTurns(const QSet<QString>& runningChatIDs);
    void notifyAllAsking();

    Services m_services;
    duzudevi::CrossThreadHandle<AccessRequestStore> m_handle;
    std::map<QString, Request> m_requests;
    std::map<QUuid, Waiter> m_waiting;
    // Cancelling a request's token stops its timer.
    std::map<QUuid, duzudevi::CancellationToken> m_timeouts;
    std::map<QString, QSet<QString>> m_declinedTargets;
    std::map<QString, QString> m_chosenFolders;
};

} // namespace vosk
