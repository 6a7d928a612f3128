#pragma once

#include "Foundation/FirstOutcome.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QThreadPool>
#include <exception>
#include <functional>
#include <memory>
#include <variant>

namespace duzudevi {

// Runs blocking work (disk reads, say) on Qt's shared thread pool and
// resumes the awaiting coroutine on its own thread with the result, or with
// what the work threw.
template<class T>
QCoro::Task<T> runInBackground(std::function<T()> work)
{
    using Outcome = std::variant<T, std::exception_ptr>;
    auto outcome = std::make_shared<FirstOutcome<Outcome>>();
    QThreadPool::globalInstance()->start([work = std::move(work), outcome] {
        try {
            outcome->settle(Outcome(std::in_place_index<0>, work()));
        } catch (...) {
            outcome->settle(Outcome(std::in_place_index<1>, std::current_exception()));
        }
    });
    Outcome result = co_await outcome->future();
    if (result.index() == 1)
        std::rethrow_exception(std::get<1>(result));
    co_return std::move(std::get<0>(result));
}

} // namespace duzudevi
