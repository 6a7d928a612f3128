#pragma once

#include "RADurerirEdad/Async/ChildCancellation.h"
#include "RADurerirEdad/Async/Seconds.h"

#include "Foundation/CancellableSleep.h"
#include "Foundation/CancellationToken.h"
#include "Foundation/FirstOutcome.h"

#include <QCoroFuture>
#include <QCoroTask>

#include <exception>
#include <functional>
#include <memory>

namespace radureriredad {

namespace withtimeout {

// Runs one side of the race to its end: settles the race with what it gave or
// threw, then tells that it has ended.
template<class T>
QCoro::Task<> runSide(std::function<QCoro::Task<T>()> side, std::shared_ptr<duzudevi::FirstOutcome<T>> race,
                      std::shared_ptr<duzudevi::FirstOutcome<void>> ended)
{
    try {
        QCoro::Task<T> running = side();
        if constexpr (std::is_void_v<T>) {
            co_await std::move(running);
            race->settle();
        } else {
            race->settle(co_await std::move(running));
        }
    } catch (...) {
        race->fail(std::current_exception());
    }
    ended->settle();
}

template<class T>
QCoro::Task<T> sleepThenFail(std::chrono::milliseconds limit, std::function<std::exception_ptr()> timedOut,
                             duzudevi::CancellationToken cancellation)
{
    co_await duzudevi::sleepFor(limit, cancellation);
    std::rethrow_exception(timedOut());
}

// The two sides started: the first to end decides, and each tells its end.
template<class T>
struct Race {
    QFuture<T> first;
    QFuture<void> operationEnded;
    QFuture<void> sleepEnded;
};

template<class T>
Race<T> startRace(double seconds, std::function<std::exception_ptr()> timedOut,
                  std::function<QCoro::Task<T>(duzudevi::CancellationToken)> operation, duzudevi::CancellationToken inner)
{
    auto race = std::make_shared<duzudevi::FirstOutcome<T>>();
    auto operationEnded = std::make_shared<duzudevi::FirstOutcome<void>>();
    auto sleepEnded = std::make_shared<duzudevi::FirstOutcome<void>>();
    Race<T> started{race->future(), operationEnded->future(), sleepEnded->future()};
    std::function<QCoro::Task<T>()> runOperation = [operation, inner] { return operation(inner); };
    const std::chrono::milliseconds limit = sleepDuration(seconds);
    std::function<QCoro::Task<T>()> runSleep = [limit, timedOut, inner] { return sleepThenFail<T>(limit, timedOut, inner); };
    runSide<T>(std::move(runOperation), race, std::move(operationEnded));
    runSide<T>(std::move(runSleep), race, std::move(sleepEnded));
    return started;
}

} // namespace withtimeout

// Bounds the operation by a time limit: its value or error, or the error that
// timedOut makes when the limit comes first. The loser is cancelled through
// the token it was given, and the call returns only after both sides ended,
// so an operation that ignores cancellation delays a timed-out return.
template<class T>
QCoro::Task<T> withTimeout(double seconds, std::function<std::exception_ptr()> timedOut,
                           std::function<QCoro::Task<T>(duzudevi::CancellationToken)> operation,
                           duzudevi::CancellationToken cancellation)
{
    const ChildCancellation inner(cancellation);
    withtimeout::Race<T> race = withtimeout::startRace<T>(seconds, std::move(timedOut), std::move(operation), inner.token());
    QFuture<T> first = race.first;
    try {
        co_await first;
    } catch (...) {
    }
    inner.cancel();
    co_await race.operationEnded;
    co_await race.sleepEnded;
    if constexpr (std::is_void_v<T>)
        first.waitForFinished();
    else
        co_return first.result();
}

} // namespace radureriredad
