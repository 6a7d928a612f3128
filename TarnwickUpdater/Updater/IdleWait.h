#pragma once

#include "Foundation/UpdaterClock.h"

#include <chrono>
#include <functional>
#include <memory>

namespace tarnwick::updater {

// Holds a relaunch back while the host is busy: it looks again every 10 s
// and resumes the relaunch once, at the first look that finds the host idle.
// A newer postponement replaces the one that waits. Dropping the wait drops
// the relaunch it holds.
class IdleWait {
public:
    static constexpr std::chrono::seconds period{10};

    IdleWait(UpdaterClock& clock, std::function<bool()> isBusy);

    // False when the host is idle: the caller relaunches now and resume is
    // not kept. True when the relaunch waits.
    bool postpone(std::function<void()> resume);
    bool isWaiting() const { return m_timer != nullptr; }

private:
    void look();

    UpdaterClock& m_clock;
    std::function<bool()> m_isBusy;
    std::unique_ptr<RepeatingTimer> m_timer;
    std::function<void()> m_resume;
};

} // namespace tarnwick::updater
