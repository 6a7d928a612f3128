#pragma once

#include "Foundation/UpdaterClock.h"

namespace tarnwick::updater {

// The real clock: the system's wall clock and precise Qt timers.
class SystemUpdaterClock : public UpdaterClock {
public:
    std::chrono::system_clock::time_point now() const override;
    std::unique_ptr<RepeatingTimer> repeat(std::chrono::milliseconds interval, std::function<void()> tick) override;
};

} // namespace tarnwick::updater
