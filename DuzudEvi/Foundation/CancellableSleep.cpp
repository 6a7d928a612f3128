#include "Foundation/CancellableSleep.h"

#include "Foundation/DeadlineTimer.h"
#include "Foundation/FirstOutcome.h"

#include <QCoroFuture>

namespace duzudevi {

QCoro::Task<> sleepFor(std::chrono::milliseconds duration, CancellationToken cancellation)
{
    cancellation.throwIfCancelled();
    auto wake = std::make_shared<FirstOutcome<bool>>();
    DeadlineTimer timer;
    QObject::connect(&timer, &DeadlineTimer::expired, [wake] { wake->settle(true); });
    timer.start(duration);
    const auto callback = cancellation.onCancel([wake] { wake->settle(false); });

    const bool elapsed = co_await wake->future();
    cancellation.removeCallback(callback);
    if (!elapsed)
        throw CancelledError();
}

} // namespace duzudevi
