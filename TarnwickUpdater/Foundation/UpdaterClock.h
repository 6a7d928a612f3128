#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace tarnwick::updater {

// A repeating tick; dropping it stops the ticks, even from inside one.
class RepeatingTimer {
public:
    virtual ~RepeatingTimer() = default;
};

// The plug-in's time: the wall clock and repeating ticks. Tests use a clock
// they move by hand.
class UpdaterClock {
public:
    virtual ~UpdaterClock() = default;

    virtual std::chrono::system_clock::time_point now() const = 0;
    // Calls tick every interval, on this thread, until the timer is dropped.
    virtual std::unique_ptr<RepeatingTimer> repeat(std::chrono::milliseconds interval, std::function<void()> tick) = 0;
};

} // namespace tarnwick::updater
