#include "Foundation/CancellableSleep.h"

#include "Foundation/FirstOutcome.h"

#include <QCoroFuture>
#include <QTimer>

namespace duzudevi {

QCoro::Task<> sleepFor(std::chrono::milliseconds duration, CancellationToken cancellation)
{
    cancellation.throwIfCancelled();
    auto wake = std::make_shared<FirstOutcome<bool>>();
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [wake] { wake->settle(true); });
    timer.start(std::max(duration, std::chrono::milliseconds(0)));
    const auto callback = cancellation.onCancel([wake] { wake->settle(false); });

    const bool elapsed = co_await wake->future();
    cancellation.removeCallback(callback);
    if (!elapsed)
        throw CancelledError();
}

} // namespace duzudevi
