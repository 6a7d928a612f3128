#pragma once

#include "Foundation/CancellationToken.h"

#include <QCoroTask>

#include <chrono>
#include <functional>

namespace vosk {

// A wait of the home screen's timed steps; ends early with CancelledError
// when its token is cancelled. Tests pass waits they end by hand.
using HomeSleep = std::function<QCoro::Task<>(std::chrono::milliseconds, duzudevi::CancellationToken)>;

// The real wait, on the boot clock.
HomeSleep bootClockSleep();

} // namespace vosk
