#include "Foundation/CancellableSleep.h"

#include "Foundation/FirstOutcome.h"

#include <QCoroFuture>
#include <QTimer>

namespace duzudevi {

QCoro::Task<> sleepFor(std::chrono::milliseconds duration, CancellationToken cancellation)
{
    cancellation.throwIfCancelled();
    auto wake = std::make_shared<FirstOutcome<bool>>();
    const QFuture<bool> woken = wake->future();
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [wake] { wake->settle(true); });
    timer.start(std::max(duration, std::chrono::milliseconds(0)));
    std::function<void()> stop = [wake] { wake->settle(false); };
    const CancellationRegistration registration(cancellation, std::move(stop));

    const bool elapsed = co_await woken;
    if (!elapsed)
        throw CancelledError();
}

} // namespace duzudevi
