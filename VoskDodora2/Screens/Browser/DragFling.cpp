/*
 * Works out a drag's speed from a short queue of time-stamped locations, which remember extends
 * and velocity reads.
 */
#include "Screens/Browser/DragFling.h"

namespace vosk {

namespace {

// The finger's last moves within this window give the fling's speed.
constexpr quint64 velocityWindowMilliseconds = 100;

} // namespace

void DragFling::remember(QPointF location, quint64 milliseconds)
{
    m_movements.push_back({location, milliseconds});
    // Two moves stay however old, so a speed can still be told: moves at 0 and 500 ms are both
    // kept, and velocity divides by 0.5 s.
    while (m_movements.size() > 2 && milliseconds - m_movements.front().milliseconds > velocityWindowMilliseconds)
        m_movements.pop_front();
}

QPointF DragFling::velocity() const
{
    if (m_movements.size() < 2)
        return {};
    const Movement& first = m_movements.front();
    const Movement& last = m_movements.back();
    const quint64 span = last.milliseconds - first.milliseconds;
    if (span == 0)
        return {};
    return (last.location - first.location) / (span / 1000.0);
}

} // namespace vosk
