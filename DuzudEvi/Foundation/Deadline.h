#pragma once

#include <chrono>

namespace duzudevi {

// A moment on the boot clock, which keeps counting while the machine sleeps.
// A QTimer's interval does not, and a timer may fire late: a long wait is a
// deadline that short timers check (DeadlineTimer), never one long timer.
class Deadline {
public:
    // Durations past a century are cut to one, far from any overflow.
    static Deadline after(std::chrono::milliseconds duration);

    bool hasPassed() const;
    // What is left, rounded up to whole milliseconds; zero once passed.
    std::chrono::milliseconds remaining() const;

    bool operator==(const Deadline&) const = default;

private:
    explicit Deadline(std::chrono::nanoseconds bootTime);

    std::chrono::nanoseconds m_bootTime;
};

} // namespace duzudevi
