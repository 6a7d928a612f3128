/*
 * Polls by running the condition on the queue, then testing the deadline, then sleeping.
 */
#include "RADurerirEdad/Async/PollUntilTrue.h"

#include "RADurerirEdad/Async/Seconds.h"

#include "Foundation/CancellableSleep.h"

namespace radureriredad {

QCoro::Task<> pollUntilTrue(duzudevi::SerialQueue* queue, double interval, std::optional<PollDeadline> deadline,
                            std::function<bool()> condition, duzudevi::CancellationToken cancellation)
{
    std::function<void()> check;
    // Started before the first run, so time spent in the condition counts too.
    if (deadline)
        check = deadline->start();
    const std::chrono::milliseconds pause = sleepDuration(interval);
    while (true) {
        cancellation.throwIfCancelled();
        const bool holds = co_await queue->run(condition);
        if (holds)
            co_return;
        // The sleep is not shortened to fit: if the condition takes no time, a limit of 1 s with
        // an interval of 0.4 s times out at about 1.2 s.
        if (check)
            check();
        co_await duzudevi::sleepFor(pause, cancellation);
    }
}

} // namespace radureriredad
