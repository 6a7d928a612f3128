#pragma once

#include "Foundation/FirstOutcome.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <memory>
#include <optional>
#include <type_traits>

namespace duzudevi {

// Hands the work to a queue (anything with async(std::function<void()>)) and
// resumes the awaiting coroutine on its own thread, which must run a Qt event
// loop, with the work's result or what it threw. The queue must outlive the wait.
//
// The result waits beside the future and is moved out on resuming: a future
// hands out copies, and copying a large result (tens of thousands of strings)
// would hold up the awaiting thread, as would destroying the future's own.
template<class Queue, class Work>
QCoro::Task<std::invoke_result_t<Work&>> awaitQueuedWork(Queue* queue, Work work)
{
    using Result = std::invoke_result_t<Work&>;
    auto outcome = std::make_shared<FirstOutcome<void>>();
    QFuture<void> finished = outcome->future();
    if constexpr (std::is_void_v<Result>) {
        queue->async([outcome = std::move(outcome), work = std::move(work)]() mutable {
            settleWithResultOf(*outcome, work);
        });
        co_await finished;
    } else {
        auto result = std::make_shared<std::optional<Result>>();
        queue->async([outcome = std::move(outcome), result, work = std::move(work)]() mutable {
            auto keepResult = [&result, &work] { result->emplace(work()); };
            settleWithResultOf(*outcome, keepResult);
        });
        co_await finished;
        co_return std::move(**result);
    }
}

} // namespace duzudevi
