#pragma once

#include <QHash>
#include <QString>
#include <QUuid>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>

namespace vosk {

// The agent runs that keep the app working while it is not in front, by run
// id. Nothing on this system withdraws background time, so every run is let
// begin; a run's expiry handler is still kept and reached through
// expire(), which the holder calls when the time of a run is taken away.
// Safe from any thread; nothing is called out while the lock is held.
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

    static AgentBackgroundTasks& shared();

    // Stores the run under its id, replacing one stored under the same id.
    void insert(Run run);
    // Lets a run begin: calls started on the GUI thread, later, with whether it may.
    void beginRun(std::function<void(bool started)> started);
    void end(const QUuid& runID);
    void updateSubtitle(const QUuid& runID, const QString& text);
    // The run's time is withdrawn: its expiry handler is called.
    void expire(const QUuid& runID);

    std::optional<Run> run(const QUuid& runID) const;
    bool isEmpty() const;

    // Makes beginRun answer false, to reach the refusal path in tests.
    void setRefusesRunsForTesting(bool refuses) { m_refusesRuns = refuses; }

private:
    mutable std::mutex m_lock;
    QHash<QUuid, Run> m_runs;
    std::atomic<bool> m_refusesRuns = false;
};

} // namespace vosk
