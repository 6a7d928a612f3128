/*
 * Keeps one notification until its timer expires, then hands it to the post callback. Scheduling
 * again overwrites both the content and the deadline.
 */
#include "Core/Notifications/TimedNotification.h"

namespace vosk {

TimedNotification::TimedNotification(Post post, QObject* parent)
    : QObject(parent)
    , m_post(std::move(post))
{
    connect(&m_timer, &duzudevi::DeadlineTimer::expired, this, &TimedNotification::fire);
}

void TimedNotification::schedule(const LocalNotification& notification, std::chrono::milliseconds after)
{
    m_pending = notification;
    m_interval = after;
    m_timer.start(after);
}

void TimedNotification::cancel()
{
    m_timer.stop();
    m_pending.reset();
}

void TimedNotification::fire()
{
    if (!m_pending)
        return;
    // Taken out before posting, so the callback already sees nothing pending and may schedule the
    // next one without losing it.
    const LocalNotification due = *std::exchange(m_pending, std::nullopt);
    m_post(due);
}

} // namespace vosk
