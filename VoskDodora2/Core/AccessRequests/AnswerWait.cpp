/*
 * Turns the end of a sleep into a bool: a cancelled wait gives false, and other exceptions still
 * reach the caller.
 */
#include "Core/AccessRequests/AnswerWait.h"

namespace vosk::AnswerWait {

QCoro::Task<bool> sleptThrough(Sleep sleep, std::chrono::milliseconds duration,
                               duzudevi::CancellationToken cancellation)
{
    try {
        co_await sleep(duration, cancellation);
    } catch (const duzudevi::CancelledError&) {
        co_return false;
    }
    co_return true;
}

} // namespace vosk::AnswerWait
