#pragma once

#include "Foundation/BootClock.h"
#include "Foundation/CancellableSleep.h"
#include "Foundation/CancellationToken.h"

#include <QCoroTask>

#include <chrono>
#include <functional>

namespace vosk {

// The waits and the clock a build machine's work runs on; tests pass ones
// they move by hand.
struct BuildMachineContext {
    using Sleep = std::function<QCoro::Task<>(std::chrono::milliseconds, duzudevi::CancellationToken)>;

    Sleep sleep = [](std::chrono::milliseconds duration, duzudevi::CancellationToken cancellation) {
        return duzudevi::sleepFor(duration, cancellation);
    };
    duzudevi::BootClock::Source clock = [] { return duzudevi::BootClock::now(); };
};

} // namespace vosk
