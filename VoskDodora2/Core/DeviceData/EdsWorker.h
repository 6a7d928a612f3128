#pragma once

#include "Foundation/FirstOutcome.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QObject>
#include <QThread>

#include <functional>
#include <memory>

using ESourceRegistry = struct _ESourceRegistry;

namespace vosk {

// The one thread that talks to Evolution Data Server. It owns the source
// registry and every client made from it, so that the calendars, address
// books and task lists are reached one call at a time, never from the GUI
// thread.
class EdsWorker {
public:
    // Made on first use; lives for the rest of the process.
    static EdsWorker& shared();

    ~EdsWorker();
    EdsWorker(const EdsWorker&) = delete;
    EdsWorker& operator=(const EdsWorker&) = delete;

    // Runs the job on the worker thread and resumes the caller on its own
    // thread with the job's result, or with what the job threw.
    template<class Result>
    QCoro::Task<Result> run(std::function<Result()> job);

    // The source registry, connected on first use. Only for jobs running on
    // the worker thread; throws EdsUnavailable when the server cannot be
    // reached on the session bus.
    ESourceRegistry* registry();

private:
    EdsWorker();
    void post(std::function<void()> job);

    QThread m_thread;
    QObject* m_threadContext = nullptr;
    ESourceRegistry* m_registry = nullptr;
};

template<class Result>
QCoro::Task<Result> EdsWorker::run(std::function<Result()> job)
{
    auto outcome = std::make_shared<duzudevi::FirstOutcome<Result>>();
    auto settle = [outcome, job = std::move(job)]() mutable { duzudevi::settleWithResultOf(*outcome, job); };
    post(std::move(settle));
    if constexpr (std::is_void_v<Result>)
        co_await outcome->future();
    else
        co_return co_await outcome->future();
}

} // namespace vosk
