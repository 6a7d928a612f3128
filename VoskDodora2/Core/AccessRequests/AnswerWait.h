#pragma once

#include "Foundation/CancellationToken.h"

#include <QCoroTask>

#include <chrono>
#include <functional>

// The ten minutes a request, an offer or a question waits for the person.
namespace vosk::AnswerWait {

// Waits on the boot clock, so time the machine slept counts; a cancelled
// token ends the wait with CancelledError.
using Sleep = std::function<QCoro::Task<>(std::chrono::milliseconds, duzudevi::CancellationToken)>;

// Ends once the sleep ends; whether it ran its whole length.
QCoro::Task<bool> sleptThrough(Sleep sleep, std::chrono::milliseconds duration,
                               duzudevi::CancellationToken cancellation);

} // namespace vosk::AnswerWait
