/*
 * Supplies the time of day and repeating timers from the system and Qt. The timer handle that
 * repeat returns owns the ticking: dropping it ends the ticks.
 */
#include "Foundation/SystemUpdaterClock.h"

#include <QPointer>
#include <QTimer>

namespace tarnwick::updater {
namespace {

class QtRepeatingTimer : public RepeatingTimer {
public:
    // The first tick comes after one full interval, and ticks need a running event loop in the
    // thread that creates the timer. The callback lives in the timer's own connection, not in this
    // object, so it survives this object's destructor.
    QtRepeatingTimer(std::chrono::milliseconds interval, std::function<void()> tick)
        : m_timer(new QTimer)
    {
        m_timer->setTimerType(Qt::PreciseTimer);
        m_timer->setInterval(interval);
        QObject::connect(m_timer, &QTimer::timeout, m_timer, std::move(tick));
        m_timer->start();
    }
    ~QtRepeatingTimer() override
    {
        // A tick may be dropping its own timer: the timer goes once it has returned.
        if (m_timer) {
            // deleteLater waits for the event loop, so the timer is stopped first to let no
            // further tick through in between.
            m_timer->stop();
            m_timer->deleteLater();
        }
    }

private:
    QPointer<QTimer> m_timer;
};

} // namespace

std::chrono::system_clock::time_point SystemUpdaterClock::now() const
{
    return std::chrono::system_clock::now();
}

std::unique_ptr<RepeatingTimer> SystemUpdaterClock::repeat(std::chrono::milliseconds interval,
                                                           std::function<void()> tick)
{
    return std::make_unique<QtRepeatingTimer>(interval, std::move(tick));
}

} // namespace tarnwick::updater
