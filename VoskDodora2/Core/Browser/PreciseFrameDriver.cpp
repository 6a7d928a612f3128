#include "Core/Browser/PreciseFrameDriver.h"

namespace vosk {

PreciseFrameDriver::PreciseFrameDriver()
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(frameIntervalMilliseconds);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { tick(); });
    m_clock.start();
}

void PreciseFrameDriver::start(FrameAction action)
{
    m_action = std::move(action);
    if (!m_timer.isActive())
        m_timer.start();
}

void PreciseFrameDriver::stop()
{
    m_timer.stop();
    m_action = nullptr;
}

void PreciseFrameDriver::tick()
{
    if (!m_action)
        return;
    const double now = m_clock.nsecsElapsed() / 1e9;
    // The action may stop the driver, which drops the action it runs in.
    const FrameAction action = m_action;
    action({now, now + frameIntervalMilliseconds / 1000.0});
}

} // namespace vosk
