#include "Updater/IdleWait.h"

#include <utility>

namespace tarnwick::updater {

IdleWait::IdleWait(UpdaterClock& clock, std::function<bool()> isBusy)
    : m_clock(clock)
    , m_isBusy(std::move(isBusy))
{
}

bool IdleWait::postpone(std::function<void()> resume)
{
    if (!m_isBusy())
        return false;
    m_timer.reset();
    m_resume = std::move(resume);
    m_timer = m_clock.repeat(period, [this] { look(); });
    return true;
}

void IdleWait::look()
{
    if (m_isBusy())
        return;
    m_timer.reset();
    const std::function<void()> resume = std::exchange(m_resume, nullptr);
    if (resume)
        resume();
}

} // namespace tarnwick::updater
