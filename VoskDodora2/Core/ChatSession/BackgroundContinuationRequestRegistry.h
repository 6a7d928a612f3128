#pragma once

#include <QHash>
#include <QUuid>

#include <memory>
#include <mutex>

namespace duzudevi {
class AgentRunHandle;
} // namespace duzudevi

namespace vosk {

// The handle of every running agent request by its run id, so that a run can
// be stopped from whatever thread reports that its background time ran out.
// Safe from any thread; a handle is cancelled outside the lock.
class BackgroundContinuationRequestRegistry {
public:
    static inline const QString expiryMessage = QStringLiteral("Paused. Open Tarnwick to resume");

    static BackgroundContinuationRequestRegistry& shared();

    void registerHandle(std::shared_ptr<duzudevi::AgentRunHandle> handle, const QUuid& runID);
    void remove(const QUuid& runID);
    // Removes the run's handle and stops its request as expired; a run
    // already removed stops nothing.
    void expire(const QUuid& runID);
    bool contains(const QUuid& runID) const;

private:
    mutable std::mutex m_lock;
    QHash<QUuid, std::shared_ptr<duzudevi::AgentRunHandle>> m_handles;
};

} // namespace vosk
