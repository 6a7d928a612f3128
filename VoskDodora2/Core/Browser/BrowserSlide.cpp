#include "Core/Browser/BrowserSlide.h"

#include "Core/Browser/DisplayFrameSpring.h"
#include "Core/Browser/PreciseFrameDriver.h"

#include <cmath>

namespace vosk {

namespace {

// Response 0.45 s; the damping factor 1.5 is a damping ratio of 0.75.
const DisplayFrameSpring::Constants slideSpring = DisplayFrameSpring::constants(0.45, 1.5);

} // namespace

BrowserSlide::BrowserSlide() : BrowserSlide(std::make_unique<PreciseFrameDriver>()) { }

BrowserSlide::BrowserSlide(std::unique_ptr<FrameDriver> driver) : m_driver(std::move(driver)) { }

BrowserSlide::~BrowserSlide()
{
    m_driver->stop();
}

void BrowserSlide::start(double startValue, double target, double velocity, FrameAction onFrame, SettleAction onSettle)
{
    cancel();
    m_value = startValue;
    m_target = target;
    m_velocity = velocity;
    m_onFrame = std::move(onFrame);
    m_onSettle = std::move(onSettle);
    m_lastTimestamp.reset();
    m_driver->start([this](const DisplayFrame& frame) { step(frame); });
}

void BrowserSlide::cancel()
{
    m_driver->stop();
    m_onFrame = nullptr;
    m_onSettle = nullptr;
}

void BrowserSlide::step(const DisplayFrame& frame)
{
    // The first frame integrates over one frame interval, not over the time since the start.
    const double previous = m_lastTimestamp.value_or(frame.timestamp);
    m_lastTimestamp = frame.targetTimestamp;
    const double substep = DisplayFrameSpring::substep(frame.targetTimestamp - previous);
    DisplayFrameSpring::advance(m_value, m_velocity, m_target, slideSpring, substep);
    if (!isSettled()) {
        if (m_onFrame)
            m_onFrame(m_value);
        return;
    }
    const FrameAction onFrame = m_onFrame;
    const SettleAction onSettle = m_onSettle;
    cancel();
    // The last value reported is the target itself.
    if (onFrame)
        onFrame(m_target);
    if (onSettle)
        onSettle();
}

bool BrowserSlide::isSettled() const
{
    return std::abs(m_value - m_target) < settledDistance && std::abs(m_velocity) < settledSpeed;
}

} // namespace vosk
