#pragma once

#include "Foundation/FirstOutcome.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <memory>
#include <type_traits>

namespace duzudevi {

// Hands the work to a queue (anything with async(std::function<void()>)) and
// resumes the awaiting coroutine on its own thread, which must run a Qt event
// loop, with the work's result or what it threw. The queue must outlive the wait.
template<class Queue, class Work>
QCoro::Task<std::invoke_result_t<Work&>> awaitQueuedWork(Queue* queue, Work work)
{
    using Result = std::invoke_result_t<Work&>;
    auto outcome = std::make_shared<FirstOutcome<Result>>();
    QFuture<Result> finished = outcome->future();
    queue->async([outcome = std::move(outcome), work = std::move(work)]() mutable {
        settleWithResultOf(*outcome, work);
    });
    co_return co_await finished;
}

} // namespace duzudevi
