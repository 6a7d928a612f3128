/*
 * Lets a timer and the token's cancellation race to settle one outcome: true when the time has
 * passed, false when cancelled.
 */
#include "Foundation/CancellableSleep.h"

#include "Foundation/DeadlineTimer.h"
#include "Foundation/FirstOutcome.h"

#include <QCoroFuture>

namespace duzudevi {

QCoro::Task<> sleepFor(std::chrono::milliseconds duration, CancellationToken cancellation)
{
    cancellation.throwIfCancelled();
    auto wake = std::make_shared<FirstOutcome<bool>>();
    const QFuture<bool> woken = wake->future();
    DeadlineTimer timer;
    QObject::connect(&timer, &DeadlineTimer::expired, [wake] { wake->settle(true); });
    timer.start(duration);
    std::function<void()> stop = [wake] { wake->settle(false); };
    // If the token was cancelled since the check above, the callback runs right here and the await
    // below ends in CancelledError.
    const CancellationRegistration registration(cancellation, std::move(stop));

    const bool elapsed = co_await woken;
    if (!elapsed)
        throw CancelledError();
}

} // namespace duzudevi
