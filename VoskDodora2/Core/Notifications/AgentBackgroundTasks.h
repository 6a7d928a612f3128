#pragma once

#include "Core/Notifications/SleepInhibitor.h"

#include "Foundation/CancellationToken.h"

#include <QCoroTask>
#include <QFuture>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace vosk {

// The agent runs that keep the app working while it is not in front, by run
// id. Nothing on this system withdraws background time, so every run is let
// begin; a run's expiry handler is still kept and reached through
// expire(), which the holder calls when the time of a run is taken away.
// While any run is registered the system is kept from sleeping through the
// sleep inhibitor given. Safe from any thread; nothing is called out while
// the lock of the runs is held.
class AgentBackgroundTasks {
public:
    struct Run {
        QUuid runID;
        QString projectID;
        QString title;
        QString subtitle;
        std::optional<QString> endingSubtitle;
        QString expiredSubtitle;
        // Called, on whatever thread reports it, when the run's time is withdrawn.
        std::function<void()> onExpiration;
    };

    using Sleep = std::function<QCoro::Task<>(std::chrono::milliseconds, duzudevi::CancellationToken)>;

    static AgentBackgroundTasks& shared();
    // The application uses shared(); tests make their own with a sleep they control.
    explicit AgentBackgroundTasks(Sleep sleep = defaultSleep());
    AgentBackgroundTasks(const AgentBackgroundTasks&) = delete;
    AgentBackgroundTasks& operator=(const AgentBackgroundTasks&) = delete;

    // Stores the run under its id, replacing one stored under the same id.
    void insert(Run run);
    // Lets a run begin: calls started on the GUI thread, later, with whether it may.
    void beginRun(std::function<void(bool started)> started);
    void end(const QUuid& runID);
    // Ends the run once the follow-up work is over or the delay has passed,
    // whichever comes first, showing the closing line meanwhile; without
    // follow-up work at once. A run that is not registered is left alone.
    // The follow-up work is only awaited, never cancelled.
    void finish(const QUuid& runID, const QString& closingLine, std::optional<QFuture<void>> followUp,
                std::chrono::milliseconds delay);
    void updateSubtitle(const QUuid& runID, const QString& text);
    // The run's time is withdrawn: its expiry handler is called.
    void expire(const QUuid& runID);

    std::optional<Run> run(const QUuid& runID) const;
    QList<QUuid> runIDs() const;
    bool isEmpty() const;

    // Held while runs exist; the one given before is let go. None holds nothing.
    void setSleepInhibitor(std::shared_ptr<SleepInhibitor> inhibitor);

    // Makes beginRun answer false, to reach the refusal path in tests.
    void setRefusesRunsForTesting(bool refuses) { m_refusesRuns = refuses; }

private:
    // After the runs changed: holds the inhibitor while any run is left.
    void updateActivity();

    static Sleep defaultSleep();
    static QCoro::Task<> endAfterDelay(AgentBackgroundTasks* self, QPointer<QObject> owner, QUuid runID,
                                       std::chrono::milliseconds delay, duzudevi::CancellationToken cancellation);
    static QCoro::Task<> endAfterFollowUp(AgentBackgroundTasks* self, QPointer<QObject> owner, QUuid runID,
                                          QFuture<void> followUp, duzudevi::CancellationToken delayCancellation);

    const Sleep m_sleep;
    // Owns the waits of finish, on the GUI thread; they stop touching the
    // holder once it is gone.
    QObject m_waits;
    mutable std::mutex m_lock;
    QHash<QUuid, Run> m_runs;
    // Keeps the inhibitor's changes in the order of the runs' changes.
    std::mutex m_activityLock;
    std::shared_ptr<SleepInhibitor> m_inhibitor;
    bool m_holding = false;
    std::atomic<bool> m_refusesRuns = false;
};

} // namespace vosk
