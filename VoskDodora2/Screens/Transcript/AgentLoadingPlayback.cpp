/*
 * Tracks one run at a time from start through finish to settled, and derives from those dates how
 * calm the bottle looks. The run counter ties a suspended settle to the run it began with.
 */
#include "Screens/Transcript/AgentLoadingPlayback.h"

#include "Foundation/CancellableSleep.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace vosk {

using duzudevi::Date;

AgentLoadingPlayback::AgentLoadingPlayback(QObject* parent)
    : AgentLoadingPlayback([] { return Date::now(); }, duzudevi::sleepFor, parent)
{
}

AgentLoadingPlayback::AgentLoadingPlayback(Clock clock, Sleep sleep, QObject* parent)
    : QObject(parent), m_clock(std::move(clock)), m_sleep(std::move(sleep))
{
}

void AgentLoadingPlayback::start(Date date)
{
    m_startedAt = date;
    m_finishAt.reset();
    m_isFinished = false;
    ++m_run;
    emit changed();
}

void AgentLoadingPlayback::finish(Date date)
{
    // The first finish date stands, so a repeated call cannot restart the settling.
    if (!m_startedAt || m_isFinished || m_finishAt)
        return;
    m_finishAt = date;
    emit changed();
}

QCoro::Task<> AgentLoadingPlayback::finishAndSettle(duzudevi::CancellationToken cancellation)
{
    finish(m_clock());
    if (!m_finishAt || m_isFinished)
        co_return;
    // Only the rest of the settling time is waited: finished at 10.0 and now 10.5 leaves 0.7
    // seconds, or 700 ms.
    const double seconds = std::max(0.0, m_finishAt->addingSeconds(settleSeconds).secondsSince(m_clock()));
    const auto wait = std::chrono::milliseconds(std::llround(seconds * 1000));
    const quint64 run = m_run;
    const QPointer<AgentLoadingPlayback> self(this);
    // The coroutine keeps its own copy, since this object may be destroyed during the wait.
    Sleep sleep = m_sleep;
    try {
        co_await sleep(wait, cancellation);
    } catch (const duzudevi::CancelledError&) {
        co_return;
    }
    // A run that started during the wait is still in progress: its bottle
    // must keep moving.
    if (!self || self->m_run != run || self->m_isFinished)
        co_return;
    self->m_isFinished = true;
    emit self->changed();
}

double AgentLoadingPlayback::calmProgress(Date date) const
{
    if (!m_startedAt || m_isFinished)
        return 1;
    if (!m_finishAt)
        return 0;
    // 0.3 seconds after the finish gives 0.25; dates before it give 0.
    return std::clamp(date.secondsSince(*m_finishAt) / settleSeconds, 0.0, 1.0);
}

} // namespace vosk
