#include "Core/Browser/RestartableDelay.h"

#include "Foundation/TaskLauncher.h"

#include <QPointer>

namespace vosk {

namespace {

// Arguments are taken by value: the frame owns them across the sleep.
QCoro::Task<> sleepThenRun(RestartableDelay::Sleep sleep, std::chrono::milliseconds delay,
                           duzudevi::CancellationToken cancellation, QPointer<QObject> owner,
                           std::function<void()> work)
{
    try {
        co_await sleep(delay, cancellation);
    } catch (const duzudevi::CancelledError&) {
        co_return;
    } catch (...) {
        // A sleep that ends early by an error counts as ended.
    }
    if (cancellation.isCancelled() || !owner)
        co_return;
    work();
}

} // namespace

RestartableDelay::RestartableDelay(QObject* owner, QString action, Sleep sleep)
    : m_owner(owner)
    , m_action(std::move(action))
    , m_sleep(std::move(sleep))
{
}

RestartableDelay::~RestartableDelay()
{
    cancel();
}

void RestartableDelay::restart(std::chrono::milliseconds delay, std::function<void()> work)
{
    cancel();
    const duzudevi::CancellationToken cancellation;
    m_pending = cancellation;
    // Only the newest wait gets this far, so it is the pending one.
    std::function<void()> finish = [this, cancellation, work = std::move(work)] {
        m_pending.reset();
        work();
    };
    Sleep sleep = m_sleep;
    QPointer<QObject> owner(m_owner);
    duzudevi::launchTask(m_owner, m_action, [sleep, delay, cancellation, owner, finish] {
        return sleepThenRun(sleep, delay, cancellation, owner, finish);
    });
}

void RestartableDelay::cancel()
{
    if (m_pending)
        m_pending->cancel();
    m_pending.reset();
}

} // namespace vosk
