/*
 * Keeps a locked table of agent runs and holds the sleep inhibitor while that table is not empty.
 * Inserting or ending a run changes the table under one lock, then updates the inhibitor under a
 * second. Finishing a run with follow-up work starts two waits on the thread of m_waits, one for
 * the delay and one for the work, and the first to complete ends the run.
 */
#include "Core/Notifications/AgentBackgroundTasks.h"

#include "Foundation/CancellableSleep.h"
#include "Foundation/TaskLauncher.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QMetaObject>

namespace vosk {

AgentBackgroundTasks& AgentBackgroundTasks::shared()
{
    // Kept for the whole process: waits may still end runs while it exits.
    static AgentBackgroundTasks* const tasks = new AgentBackgroundTasks;
    return *tasks;
}

AgentBackgroundTasks::AgentBackgroundTasks(Sleep sleep)
    : m_sleep(std::move(sleep))
{
    // Done at construction because a QObject can only be moved from the thread it currently lives
    // in. Without an application object the waits stay on the constructing thread.
    if (QCoreApplication* application = QCoreApplication::instance())
        m_waits.moveToThread(application->thread());
}

AgentBackgroundTasks::Sleep AgentBackgroundTasks::defaultSleep()
{
    return [](std::chrono::milliseconds duration, duzudevi::CancellationToken cancellation) {
        return duzudevi::sleepFor(duration, std::move(cancellation));
    };
}

void AgentBackgroundTasks::insert(Run run)
{
    {
        std::scoped_lock lock(m_lock);
        m_runs.insert(run.runID, std::move(run));
    }
    // Called after m_lock is released, since isEmpty locks it again and a std::mutex cannot be
    // taken twice by one thread.
    updateActivity();
}

void AgentBackgroundTasks::beginRun(std::function<void(bool started)> started)
{
    // Read now, so a later change of the flag does not alter an answer already queued.
    const bool mayStart = !m_refusesRuns;
    // Queued even for a caller on the GUI thread, so started does not run inside beginRun.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [started = std::move(started), mayStart] { started(mayStart); },
        Qt::QueuedConnection);
}

void AgentBackgroundTasks::end(const QUuid& runID)
{
    {
        std::scoped_lock lock(m_lock);
        m_runs.remove(runID);
    }
    updateActivity();
}

void AgentBackgroundTasks::setSleepInhibitor(std::shared_ptr<SleepInhibitor> inhibitor)
{
    {
        std::scoped_lock activity(m_activityLock);
        // The old inhibitor is released before it is replaced; clearing m_holding then lets
        // updateActivity hold the new one if runs exist.
        if (m_inhibitor && m_holding)
            m_inhibitor->setHeld(false);
        m_inhibitor = std::move(inhibitor);
        m_holding = false;
    }
    updateActivity();
}

void AgentBackgroundTasks::updateActivity()
{
    // The order is m_activityLock first, then m_lock inside isEmpty; taking them the other way
    // round could deadlock. The table is read under the activity lock, so when threads overlap,
    // the last update sees the latest runs. setHeld is also called under it, so an inhibitor must
    // not call back into insert or end from there.
    std::scoped_lock activity(m_activityLock);
    const bool anyRun = !isEmpty();
    // Only a change between none and some reaches the inhibitor: a second run beside the first
    // calls nothing.
    if (!m_inhibitor || anyRun == m_holding)
        return;
    m_holding = anyRun;
    m_inhibitor->setHeld(anyRun);
}

void AgentBackgroundTasks::finish(const QUuid& runID, const QString& closingLine,
                                  std::optional<QFuture<void>> followUp, std::chrono::milliseconds delay)
{
    if (!followUp) {
        end(runID);
        return;
    }
    {
        std::scoped_lock lock(m_lock);
        const auto found = m_runs.find(runID);
        // An unknown run starts no waits.
        if (found == m_runs.end())
            return;
        found->subtitle = closingLine;
        found->endingSubtitle = closingLine;
    }
    // The waits run on the GUI thread, whichever thread finishes the run.
    QMetaObject::invokeMethod(&m_waits, [this, runID, followUp = *followUp, delay] {
        // Both waits get a copy of this token, through which the follow-up wait cancels the delay.
        const duzudevi::CancellationToken delayCancellation;
        const QPointer<QObject> owner(&m_waits);
        duzudevi::launchTask(&m_waits, QStringLiteral("finishBackgroundRun"),
                             [this, owner, runID, delay, delayCancellation] {
                                 return endAfterDelay(this, owner, runID, delay, delayCancellation);
                             });
        duzudevi::launchTask(&m_waits, QStringLiteral("finishBackgroundRun"),
                             [this, owner, runID, followUp, delayCancellation] {
                                 return endAfterFollowUp(this, owner, runID, followUp, delayCancellation);
                             });
    });
}

// Parameters are taken by value because the coroutine outlives the call that started it, and
// references could dangle after a suspension.
QCoro::Task<> AgentBackgroundTasks::endAfterDelay(AgentBackgroundTasks* self, QPointer<QObject> owner, QUuid runID,
                                                  std::chrono::milliseconds delay,
                                                  duzudevi::CancellationToken cancellation)
{
    try {
        co_await self->m_sleep(delay, cancellation);
    } catch (const duzudevi::CancelledError&) {
        // The follow-up work ended first and has ended the run.
        co_return;
    }
    // Checked after the wait, since the holder and its m_waits may have gone meanwhile; self may
    // be used only while owner is set.
    if (owner)
        self->end(runID);
}

QCoro::Task<> AgentBackgroundTasks::endAfterFollowUp(AgentBackgroundTasks* self, QPointer<QObject> owner, QUuid runID,
                                                     QFuture<void> followUp,
                                                     duzudevi::CancellationToken delayCancellation)
{
    try {
        co_await followUp;
    } catch (...) {
        // Follow-up work that failed is over all the same.
    }
    if (!owner)
        co_return;
    // If the delay already ended the run, this removal finds nothing and the cancel has no wait
    // left to stop.
    self->end(runID);
    delayCancellation.cancel();
}

void AgentBackgroundTasks::updateSubtitle(const QUuid& runID, const QString& text)
{
    std::scoped_lock lock(m_lock);
    // After finish this replaces the closing line in subtitle, while endingSubtitle keeps it.
    if (const auto found = m_runs.find(runID); found != m_runs.end())
        found->subtitle = text;
}

void AgentBackgroundTasks::expire(const QUuid& runID)
{
    // The handler is copied out and called without the lock, so it may itself call end or finish.
    // Expiring does not remove the run.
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

QList<QUuid> AgentBackgroundTasks::runIDs() const
{
    std::scoped_lock lock(m_lock);
    return m_runs.keys();
}

bool AgentBackgroundTasks::isEmpty() const
{
    std::scoped_lock lock(m_lock);
    return m_runs.isEmpty();
}

} // namespace vosk
