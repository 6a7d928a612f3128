#pragma once

#include "Foundation/CancellationToken.h"

#include <QCoroTask>

#include <chrono>

namespace duzudevi {

// Waits on the calling thread's event loop until a deadline on the boot clock
// passes (DeadlineTimer), so time the machine slept counts. Cancelling the
// token, from any thread, ends the wait at once with CancelledError.
QCoro::Task<> sleepFor(std::chrono::milliseconds duration, CancellationToken cancellation);

} // namespace duzudevi
