#pragma once

#include "RADurerirEdad/Async/AsyncChannel.h"
#include "RADurerirEdad/Async/AsyncEvent.h"

#include "Foundation/CancellationToken.h"

#include <QCoroTask>
#include <functional>
#include <memory>

namespace riduzudidoduravavi {

class Simulator;

// One signal per Darwin notification (the newest only is kept), until the
// subscription is cancelled, its consumer goes away, or the simulator
// leaves the booted state (then `failure` tells why).
struct DarwinNotificationSubscription {
    radureriredad::AsyncChannel<radureriredad::Happened> changes;
    std::function<void()> cancel;
    std::function<std::exception_ptr()> failure;
};

// Watches Darwin notifications inside a booted simulator.
namespace SimulatorDarwinNotificationObserver {

// Returns once the framework confirmed the registration. Throws
// SimulatorNotificationObservationError, the framework's error, or
// CancelledError when the token is cancelled first.
QCoro::Task<DarwinNotificationSubscription> subscribe(std::shared_ptr<Simulator> simulator, QString name,
                                                     duzudevi::CancellationToken cancellation);

// The notification's current state number. Throws unsupported or the framework's error.
quint64 state(const Simulator& simulator, const QString& name);

// One value read at once (first = true), then one per signal (first =
// false), newest only; ends when the subscription does, with its failure
// winning over a reader's error. Cancelling the stream cancels the
// subscription.
template<class Value>
radureriredad::AsyncChannel<Value> values(DarwinNotificationSubscription subscription,
                                          std::function<QCoro::Task<Value>(bool first)> read);

} // namespace SimulatorDarwinNotificationObserver

namespace darwinnotifications {

// A read that gives up when the reading is cancelled or the subscription failed, before and after it.
template<class Value>
QCoro::Task<Value> checkedRead(DarwinNotificationSubscription subscription, std::function<QCoro::Task<Value>(bool)> read,
                               bool first, duzudevi::CancellationToken cancellation)
{
    const auto check = [&] {
        cancellation.throwIfCancelled();
        if (std::exception_ptr failure = subscription.failure())
            std::rethrow_exception(failure);
    };
    check();
    Value value = co_await read(first);
    check();
    co_return value;
}

template<class Value>
QCoro::Task<> readValues(DarwinNotificationSubscription subscription, std::function<QCoro::Task<Value>(bool)> read,
                         radureriredad::AsyncChannel<Value> output, duzudevi::CancellationToken cancellation)
{
    std::exception_ptr thrown;
    try {
        output.send(co_await checkedRead<Value>(subscription, read, true, cancellation));
        while (true) {
            const std::optional<radureriredad::Happened> change = co_await subscription.changes.next(cancellation);
            if (!change)
                break;
            output.send(co_await checkedRead<Value>(subscription, read, false, cancellation));
        }
    } catch (...) {
        thrown = std::current_exception();
    }
    if (!thrown || cancellation.isCancelled()) {
        output.finish();
        co_return;
    }
    const std::exception_ptr failure = subscription.failure();
    output.fail(failure ? failure : thrown);
}

} // namespace darwinnotifications

template<class Value>
radureriredad::AsyncChannel<Value>
SimulatorDarwinNotificationObserver::values(DarwinNotificationSubscription subscription,
                                            std::function<QCoro::Task<Value>(bool first)> read)
{
    auto output = radureriredad::AsyncChannel<Value>::keepingNewestOnly();
    const duzudevi::CancellationToken reading;
    output.onTermination([reading, cancel = subscription.cancel] {
        reading.cancel();
        cancel();
    });
    // Not awaited: it runs on by itself until the stream ends.
    darwinnotifications::readValues<Value>(std::move(subscription), std::move(read), output, reading);
    return output;
}

} // namespace riduzudidoduravavi
