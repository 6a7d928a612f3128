/*
 * Keeps a mutex-guarded table of runs by id. A holder inserts a run, may change its subtitle, and
 * removes it with end(); expire() only calls the stored handler and leaves the entry in place. An
 * id that is not stored is ignored by those last three calls.
 */
#include "Notifications/AgentBackgroundTasks.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace vosk {

AgentBackgroundTasks& AgentBackgroundTasks::shared()
{
    static AgentBackgroundTasks tasks;
    return tasks;
}

void AgentBackgroundTasks::insert(Run run)
{
    std::scoped_lock lock(m_lock);
    m_runs.insert(run.runID, std::move(run));
}

void AgentBackgroundTasks::beginRun(std::function<void(bool started)> started)
{
    // The flag is read now, but the answer is queued on the application object's event loop, so
    // started never runs inside this call, even on the GUI thread.
    const bool mayStart = !m_refusesRuns;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [started = std::move(started), mayStart] { started(mayStart); },
        Qt::QueuedConnection);
}

void AgentBackgroundTasks::end(const QUuid& runID)
{
    std::scoped_lock lock(m_lock);
    m_runs.remove(runID);
}

void AgentBackgroundTasks::updateSubtitle(const QUuid& runID, const QString& text)
{
    std::scoped_lock lock(m_lock);
    if (const auto found = m_runs.find(runID); found != m_runs.end())
        found->subtitle = text;
}

void AgentBackgroundTasks::expire(const QUuid& runID)
{
    // The handler is copied out and called after the lock is released, so it may itself call end()
    // without deadlocking on this non-recursive mutex.
    std::function<void()> onExpiration;
    {
        std::scoped_lock lock(m_lock);
        if (const auto found = m_runs.find(runID); found != m_runs.end())
            onExpiration = found->onExpiration;
    }
    if (onExpiration)
        onExpiration();
}

std::optional<AgentBackgroundTasks::Run> AgentBackgroundTasks::run(const QUuid& runID) const
{
    std::scoped_lock lock(m_lock);
    if (const auto found = m_runs.find(runID); found != m_runs.end())
        return *found;
    return std::nullopt;
}

bool AgentBackgroundTasks::isEmpty() const
{
    std::scoped_lock lock(m_lock);
    return m_runs.isEmpty();
}

} // namespace vosk
