#pragma once

#include "Core/Browser/WebPageFailure.h"
#include "Foundation/CancellableSleep.h"
#include "Foundation/CancellationToken.h"
#include "Foundation/FirstOutcome.h"

#include <QCoroFuture>
#include <QCoroTask>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>

namespace vosk {

// The one outcome of a page operation raced against a timer: the first
// offer (the operation's value or error, the time-out, or the caller's
// cancellation) decides, later ones are dropped, and both racers are then
// told to stop. Offers may come from any thread.
template<class T>
class TimeoutRace {
public:
    template<class... Value>
    void finish(Value&&... value)
    {
        if (m_outcome.settle(std::forward<Value>(value)...))
            stopRacers();
    }
    void fail(std::exception_ptr error)
    {
        if (m_outcome.fail(std::move(error)))
            stopRacers();
    }
    QFuture<T> future() { return m_outcome.future(); }

    // Told once the race is decided.
    const duzudevi::CancellationToken operationCancellation;
    const duzudevi::CancellationToken timerCancellation;

private:
    void stopRacers()
    {
        operationCancellation.cancel();
        timerCancellation.cancel();
    }

    duzudevi::FirstOutcome<T> m_outcome;
};

namespace TimeoutRacers {

using Sleep = std::function<QCoro::Task<>(std::chrono::milliseconds, duzudevi::CancellationToken)>;
template<class T>
using Operation = std::function<QCoro::Task<T>(duzudevi::CancellationToken)>;

template<class T>
QCoro::Task<> runOperation(std::shared_ptr<TimeoutRace<T>> race, Operation<T> operation)
{
    try {
        QCoro::Task<T> running = operation(race->operationCancellation);
        if constexpr (std::is_void_v<T>) {
            co_await std::move(running);
            race->finish();
        } else {
            T value = co_await std::move(running);
            race->finish(std::move(value));
        }
    } catch (...) {
        race->fail(std::current_exception());
    }
}

// Offers the time-out when its sleep ends, also when the sleep was cut
// short because the race was decided (the offer is then dropped).
template<class T>
QCoro::Task<> runTimer(
    std::shared_ptr<TimeoutRace<T>> race, std::chrono::milliseconds duration, WebPageFailure onTimeout, Sleep sleep)
{
    try {
        QCoro::Task<> sleeping = sleep(duration, race->timerCancellation);
        co_await std::move(sleeping);
    } catch (...) {
        // Cut short: the race is decided already.
    }
    race->fail(std::make_exception_ptr(onTimeout));
}

} // namespace TimeoutRacers

// Runs the operation with a time limit: gives its value or throws its error
// when it ends first, throws `onTimeout` when the time runs out first, and
// throws duzudevi::CancelledError at once when the caller is cancelled,
// also while the operation ignores its own cancellation. The losing side is
// only told to stop; an operation that keeps running has its outcome dropped.
template<class T>
QCoro::Task<T> withTimeout(std::chrono::milliseconds duration, WebPageFailure onTimeout,
    TimeoutRacers::Operation<T> operation, duzudevi::CancellationToken cancellation = {},
    TimeoutRacers::Sleep sleep = duzudevi::sleepFor)
{
    auto race = std::make_shared<TimeoutRace<T>>();
    std::function<void()> cancelled = [race] { race->fail(std::make_exception_ptr(duzudevi::CancelledError())); };
    const duzudevi::CancellationRegistration registration(cancellation, std::move(cancelled));
    TimeoutRacers::runOperation(race, std::move(operation));
    TimeoutRacers::runTimer(race, duration, std::move(onTimeout), std::move(sleep));
    const QFuture<T> outcome = race->future();
    if constexpr (std::is_void_v<T>)
        co_await outcome;
    else
        co_return co_await outcome;
}

} // namespace vosk
