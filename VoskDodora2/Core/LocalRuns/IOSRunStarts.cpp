/*
 * Lets callers that start the same run key share one run and its outcome. The first join() stores
 * a future and a cancellation token under the key and awaits the run; later ones await that
 * future. The entry goes once the run has returned its outcome.
 */
#include "Core/LocalRuns/IOSRunStarts.h"

#include "Core/LocalSimulators/LocalSimulators.h"
#include "Foundation/MainThread.h"

#include <QCoroFuture>
#include <QPromise>

#include <memory>

namespace vosk::LocalIOSRuns {

RunStarts& RunStarts::shared()
{
    Q_ASSERT(duzudevi::isOnMainThread());
    // A device is starting only while some start runs: the device set learns
    // to ask from the first one on.
    static RunStarts* starts = [] {
        LocalSimulators::shared().setDeviceIsStarting(deviceIsStarting);
        return new RunStarts;
    }();
    return *starts;
}

QCoro::Task<Outcome> RunStarts::join(QString key, Run run)
{
    Q_ASSERT(duzudevi::isOnMainThread());
    if (const auto found = m_starts.find(key); found != m_starts.end()) {
        // Copied out of the hash, because the entry is removed before this wait ends.
        const QFuture<Outcome> pending = found->outcome;
        co_return co_await pending;
    }
    auto promise = std::make_shared<QPromise<Outcome>>();
    promise->start();
    const duzudevi::CancellationToken cancellation;
    // Stored before run() is called, so a join() or cancel() that comes while it executes finds
    // the entry.
    m_starts.insert(key, Start{promise->future(), cancellation});
    QCoro::Task<Outcome> running = run(cancellation);
    const Outcome outcome = co_await std::move(running);
    // Removed before the promise finishes: a waiter that then joins the key again starts a new run
    // instead of getting this old outcome.
    m_starts.remove(key);
    promise->addResult(outcome);
    promise->finish();
    co_return outcome;
}

bool RunStarts::isStarting(const QString& key) const
{
    return m_starts.contains(key);
}

// Leaves the entry in place, so the key counts as starting until its run returns. Does nothing for
// a key that isn't starting.
void RunStarts::cancel(const QString& key)
{
    if (const auto found = m_starts.find(key); found != m_starts.end())
        found->cancellation.cancel();
}

} // namespace vosk::LocalIOSRuns
