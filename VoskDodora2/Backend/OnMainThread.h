#pragma once

#include "Foundation/FirstOutcome.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QCoroTask>
#include <QThread>

#include <functional>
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

} // namespace vosk
