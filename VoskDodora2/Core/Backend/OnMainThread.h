#pragma once

#include "Foundation/FirstOutcome.h"
#include "Foundation/TaskLauncher.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QCoroTask>
#include <QThread>

#include <functional>
#include <exception>
#include <memory>

namespace vosk {

// Runs the read on the main thread (at once when already there) and resumes
// the caller on its own thread with the value. For state that only the main
// thread may touch, such as the analytics client.
template<class T>
QCoro::Task<T> onMainThread(std::function<T()> read)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() == application->thread())
        co_return read();
    auto outcome = std::make_shared<duzudevi::FirstOutcome<T>>();
    QFuture<T> value = outcome->future();
    QMetaObject::invokeMethod(
        application, [read = std::move(read), outcome]() mutable { duzudevi::settleWithResultOf(*outcome, read); },
        Qt::QueuedConnection);
    co_return co_await value;
}

namespace detail {

template<class T>
QCoro::Task<> settleWithAwaitedResult(std::function<QCoro::Task<T>()> work,
                                      std::shared_ptr<duzudevi::FirstOutcome<T>> outcome)
{
    try {
        outcome->settle(co_await work());
    } catch (...) {
        outcome->fail(std::current_exception());
    }
}

} // namespace detail

// Runs the asynchronous work on the main thread (at once when already
// there) and resumes the caller on its own thread with its result or its
// failure. For waits that live on the main thread, such as questions to the
// person; `action` names the work in the log should it never start.
template<class T>
QCoro::Task<T> onMainThreadAwaiting(std::function<QCoro::Task<T>()> work, QString action)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() == application->thread())
        co_return co_await work();
    auto outcome = std::make_shared<duzudevi::FirstOutcome<T>>();
    QFuture<T> value = outcome->future();
    std::function<QCoro::Task<>()> relay = [work = std::move(work), outcome] {
        return detail::settleWithAwaitedResult(work, outcome);
    };
    QMetaObject::invokeMethod(
        application,
        [application, action = std::move(action), relay = std::move(relay)] {
            duzudevi::launchTask(application, action, relay);
        },
        Qt::QueuedConnection);
    co_return co_await value;
}

} // namespace vosk
