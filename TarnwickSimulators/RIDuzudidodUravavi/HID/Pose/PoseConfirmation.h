#pragma once

#include "RIDuzudidodUravavi/HID/Pose/SimulatorPose.h"

#include "RADurerirEdad/Async/Seconds.h"

#include "Foundation/BootClock.h"
#include "Foundation/CancellableSleep.h"
#include "Foundation/CancellationToken.h"

#include <QCoroTask>

#include <algorithm>
#include <chrono>
#include <memory>

namespace riduzudidoduravavi {

// Sets a pose through a pose-setting command object, then reads it back
// every interval until the simulator reports it, and returns the display
// configuration once settled, all within one time limit fixed before the
// set. The pose is read at least once, and once more after a sleep that
// passed the deadline. The commands offer: Value, Configuration,
// set(Value, token), current(token), reached(read, target), pose(Value)
// and settledConfiguration(seconds, token).
template<class Commands>
QCoro::Task<typename Commands::Configuration> setConfirmingPose(std::shared_ptr<Commands> commands, typename Commands::Value target, double timeout, double interval,
                                                                duzudevi::CancellationToken cancellation, duzudevi::BootClock::Source clock = duzudevi::BootClock::now)
{
    using namespace std::chrono;
    const nanoseconds deadline = clock() + duration_cast<nanoseconds>(duration<double>(timeout));
    co_await commands->set(target, cancellation);
    while (true) {
        const typename Commands::Value current = co_await commands->current(cancellation);
        if (commands->reached(current, target)) {
            const double left = std::max(0.0, duration<double>(deadline - clock()).count());
            co_return co_await commands->settledConfiguration(left, cancellation);
        }
        if (clock() >= deadline)
            throw SimulatorPoseConfirmationError::notReached(commands->pose(target), commands->pose(current));
        co_await duzudevi::sleepFor(radureriredad::sleepDuration(interval), cancellation);
    }
}

} // namespace riduzudidoduravavi
