#pragma once

#include "Foundation/BootClock.h"

#include <QCoroTask>

#include <chrono>
#include <functional>

namespace vosk {

// The clock a run's waits read and sleep on: the boot clock, so time the
// computer slept counts; tests pass one they move themselves.
struct RunClock {
    using Sleep = std::function<QCoro::Task<>(std::chrono::milliseconds)>;

    duzudevi::BootClock::Source now;
    Sleep sleep;

    static RunClock boot();
};

} // namespace vosk
