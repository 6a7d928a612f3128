#pragma once

#include "Foundation/EventLoopResumption.h"
#include "Foundation/FirstOutcome.h"

#include <QCoroTask>
#include <QThreadPool>
#include <exception>
#include <functional>
#include <memory>

namespace duzudevi {

// Runs blocking work (disk reads, say) on Qt's shared thread pool and
// resumes the awaiting coroutine on its own thread with the result, or with
// what the work threw (AbandonedError when the pool drops the work unrun).
// The result always comes through the event loop, also when the work ended
// before the await: a caller never resumes inside the call that started it.
template<class T>
QCoro::Task<T> runInBackground(std::function<T()> work)
{
    auto outcome = std::make_shared<FirstOutcome<T>>();
    QFuture<T> finished = outcome->future();
    QThreadPool::globalInstance()->start([work = std::move(work), outcome = std::move(outcome)]() mutable {
        settleWithResultOf(*outcome, work);
    });
    co_return co_await EventLoopResumption<T>(std::move(finished));
}

} // namespace duzudevi
