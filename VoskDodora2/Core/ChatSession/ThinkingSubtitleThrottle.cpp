/*
 * Passes status texts on at a limited pace. A text goes out at once when the gap since the last
 * publish is over; otherwise it waits as pending while a single task sleeps out the rest. Later
 * texts replace the pending one without starting another task, and a reset or destruction cancels
 * that task.
 */
#include "Core/ChatSession/ThinkingSubtitleThrottle.h"

#include "Foundation/CancellableSleep.h"
#include "Foundation/TaskLauncher.h"

namespace vosk {

using std::chrono::nanoseconds;

ThinkingSubtitleThrottle::ThinkingSubtitleThrottle(Publish publish, duzudevi::BootClock::Source clock, Sleep sleep,
                                                   QObject* parent)
    : QObject(parent)
    , m_publish(std::move(publish))
    , m_clock(std::move(clock))
    , m_sleep(std::move(sleep))
{
}

ThinkingSubtitleThrottle::~ThinkingSubtitleThrottle()
{
    cancelScheduledPublish();
}

ThinkingSubtitleThrottle::Sleep ThinkingSubtitleThrottle::defaultSleep()
{
    return [](std::chrono::milliseconds duration, duzudevi::CancellationToken cancellation) {
        return duzudevi::sleepFor(duration, std::move(cancellation));
    };
}

void ThinkingSubtitleThrottle::schedule(const QString& text)
{
    if (text.isEmpty() || text == m_lastPublished || text == m_pending)
        return;
    m_pending = text;
    // If the last publish was 300 ms ago, 700 ms remain; with no earlier publish there is no wait.
    const nanoseconds wait = m_lastUpdate ? nanoseconds(minimumGap) - (m_clock() - *m_lastUpdate) : nanoseconds::zero();
    if (wait <= nanoseconds::zero()) {
        publish();
        return;
    }
    // The publish already scheduled takes the newest text.
    if (m_scheduled)
        return;
    const duzudevi::CancellationToken cancellation;
    m_scheduled = cancellation;
    // Rounded up because publish does not check the gap again, so a shorter sleep would publish
    // early.
    const auto waitTime = std::chrono::ceil<std::chrono::milliseconds>(wait);
    duzudevi::launchTask(this, QStringLiteral("thinkingSubtitle"),
                         [self = QPointer(this), sleep = m_sleep, waitTime, cancellation] {
                             return publishAfter(self, sleep, waitTime, cancellation);
                         });
}

// Static and taking its arguments by value, so that the coroutine does not touch the object while
// it sleeps; the object may be destroyed meanwhile.
QCoro::Task<> ThinkingSubtitleThrottle::publishAfter(QPointer<ThinkingSubtitleThrottle> self, Sleep sleep,
                                                     std::chrono::milliseconds wait, duzudevi::CancellationToken cancellation)
{
    try {
        co_await sleep(wait, cancellation);
    } catch (const duzudevi::CancelledError&) {
        co_return;
    }
    // The sleep can end normally just before a cancel, so the token is checked again.
    if (!self || cancellation.isCancelled())
        co_return;
    // Cleared before publishing, or later texts would wait for a task that has already ended.
    self->m_scheduled.reset();
    self->publish();
}

void ThinkingSubtitleThrottle::publish()
{
    if (!m_pending)
        return;
    const QString text = *m_pending;
    m_pending.reset();
    if (text == m_lastPublished)
        return;
    // The state is updated before the callback, so a call to schedule from inside it sees this
    // text as published.
    m_lastPublished = text;
    m_lastUpdate = m_clock();
    m_publish(text);
}

void ThinkingSubtitleThrottle::reset()
{
    cancelScheduledPublish();
    m_pending.reset();
    m_lastPublished.reset();
    m_lastUpdate.reset();
}

void ThinkingSubtitleThrottle::cancelScheduledPublish()
{
    if (m_scheduled)
        m_scheduled->cancel();
    m_scheduled.reset();
}

} // namespace vosk
