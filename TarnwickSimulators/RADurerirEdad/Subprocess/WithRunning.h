#pragma once

#include <csignal>
#include <exception>

namespace radureriredad {

template<class T>
QCoro::Task<T> withRunning(Subprocess subprocess, const SubprocessLauncher* launcher, SubprocessOutput output,
                           SubprocessOutput error, SubprocessInput input, double gracePeriod, LoggerPointer logger,
                           std::function<QCoro::Task<T>(RunningSubprocess)> body)
{
    const RunningSubprocess running = launch(subprocess, *launcher, output, error, input, std::move(logger));
    std::exception_ptr failure;
    std::optional<std::conditional_t<std::is_void_v<T>, Happened, T>> result;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await body(running);
            result.emplace();
        } else {
            result.emplace(co_await body(running));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    co_await running.terminate(SIGTERM, gracePeriod);
    if (failure)
        std::rethrow_exception(failure);
    if constexpr (!std::is_void_v<T>)
        co_return std::move(*result);
}

} // namespace radureriredad
