#pragma once

#include "Foundation/FirstOutcome.h"
#include "Foundation/QueuedWork.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <QString>
#include <QThreadPool>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>

namespace duzudevi {

// Runs jobs one after another, in the order they were queued, on threads
// borrowed from a pool: at most one job of the queue runs at a time, while
// the jobs of other queues on the same pool run beside it. An idle queue holds
// no thread, so a program may keep many queues for its whole life.
class PooledSerialQueue {
public:
    // The name labels the pool thread while it drains this queue.
    PooledSerialQueue(QString name, QThreadPool& pool);
    // Waits for the job that runs; jobs still queued run first.
    ~PooledSerialQueue();

    PooledSerialQueue(const PooledSerialQueue&) = delete;
    PooledSerialQueue& operator=(const PooledSerialQueue&) = delete;

    const QString& name() const { return m_name; }

    // The job must not throw.
    void async(std::function<void()> job);

    // Awaitable form for coroutines: the caller resumes on its own thread,
    // which must run a Qt event loop, with the work's result or its exception.
    template<class Work>
    QCoro::Task<std::invoke_result_t<Work&>> run(Work work)
    {
        return awaitQueuedWork(this, std::move(work));
    }

private:
    void drain();

    QString m_name;
    QThreadPool& m_pool;
    std::mutex m_mutex;
    std::condition_variable m_drained;
    std::deque<std::function<void()>> m_jobs;
    bool m_draining = false;
};

} // namespace duzudevi
