#pragma once

#include "Foundation/CancellationToken.h"
#include "Foundation/FirstOutcome.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>

#include <exception>
#include <functional>
#include <memory>
#include <type_traits>

namespace duzudevi {

namespace cancellablewait {

// Runs the work to its end and settles the outcome with what it gave or
// threw. The frame owns the callable, so a coroutine lambda's captures stay
// alive as long as its coroutine runs.
template<class T>
QCoro::Task<> settleWhenDone(std::function<QCoro::Task<T>()> work, std::shared_ptr<FirstOutcome<T>> outcome)
{
    try {
        QCoro::Task<T> running = work();
        if constexpr (std::is_void_v<T>) {
            co_await std::move(running);
            outcome->settle();
        } else {
            outcome->settle(co_await std::move(running));
        }
    } catch (...) {
        outcome->fail(std::current_exception());
    }
}

template<class T>
QCoro::Task<T> awaitFuture(QFuture<T> future)
{
    if constexpr (std::is_void_v<T>)
        co_await future;
    else
        co_return co_await future;
}

} // namespace cancellablewait

// Awaits the work until it ends, or throws CancelledError as soon as the
// token is cancelled (from any thread), whichever comes first. After a
// cancellation the work runs on by itself, keeping what it holds, and what
// it gives or throws is dropped. Throws at once when already cancelled,
// without starting the work.
template<class T>
QCoro::Task<T> untilCancelled(std::function<QCoro::Task<T>()> work, CancellationToken cancellation)
{
    cancellation.throwIfCancelled();
    auto outcome = std::make_shared<FirstOutcome<T>>();
    QFuture<T> settled = outcome->future();
    std::function<void()> stop = [outcome] { outcome->fail(std::make_exception_ptr(CancelledError())); };
    const CancellationRegistration registration(cancellation, std::move(stop));
    cancellablewait::settleWhenDone(std::move(work), std::move(outcome));
    if constexpr (std::is_void_v<T>)
        co_await settled;
    else
        co_return co_await settled;
}

// The same for a future settled elsewhere.
template<class T>
QCoro::Task<T> untilCancelled(QFuture<T> future, CancellationToken cancellation)
{
    std::function<QCoro::Task<T>()> wait = [future] { return cancellablewait::awaitFuture(future); };
    if constexpr (std::is_void_v<T>)
        co_await untilCancelled(std::move(wait), std::move(cancellation));
    else
        co_return co_await untilCancelled(std::move(wait), std::move(cancellation));
}

} // namespace duzudevi
