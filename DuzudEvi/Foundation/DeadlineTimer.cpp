/*
 * Waits in short single-shot steps: check arms the timer again through start until the deadline
 * has passed, then emits expired.
 */
#include "Foundation/DeadlineTimer.h"

#include <algorithm>

namespace duzudevi {

DeadlineTimer::DeadlineTimer(QObject* parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &DeadlineTimer::check);
}

void DeadlineTimer::start(Deadline deadline)
{
    m_deadline = deadline;
    // A wait of 2500 ms runs as about 1000, 1000 and 500.
    m_timer.start(std::min(deadline.remaining(), checkInterval));
}

void DeadlineTimer::stop()
{
    m_deadline.reset();
    m_timer.stop();
}

void DeadlineTimer::check()
{
    if (!m_deadline)
        return;
    if (!m_deadline->hasPassed()) {
        start(*m_deadline);
        return;
    }
    // Cleared before the signal, so a slot that calls start keeps its new deadline.
    m_deadline.reset();
    emit expired();
}

} // namespace duzudevi
