#pragma once

#include "Foundation/FirstOutcome.h"
#include "Foundation/QueuedWork.h"

#include <QFuture>
#include <QString>
#include <QCoroFuture>
#include <QCoroTask>

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>

namespace duzudevi {

// Runs jobs one after another, in the order they were queued, on a thread of
// its own that runs only while there are jobs: the first one starts it and it
// ends when none is left. An idle queue holds no thread, so nothing of it is
// left to end when the program's own state is torn down. Jobs can be queued
// and forgotten, awaited from a coroutine, or waited for from a worker
// thread. Destroying the queue runs what is queued.
class SerialQueue {
public:
    explicit SerialQueue(QString name);
    ~SerialQueue();

    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    const QString& name() const { return m_name; }
    // Whether the caller is a job of this queue.
    bool isCurrentThread() const;

    void async(std::function<void()> job);

    // Blocks until no job is left, those queued meanwhile included, and the
    // queue's thread has ended. Must not be called from a job of this queue.
    void waitUntilIdle();

    // Blocks until the job ran and returns its result or rethrows its
    // exception. Called from a job of this queue, it runs the work at once.
    template<class Work>
    std::invoke_result_t<Work> sync(Work work)
    {
        using Result = std::invoke_result_t<Work>;
        if (isCurrentThread())
            return work();
        std::packaged_task<Result()> task(std::move(work));
        std::future<Result> result = task.get_future();
        async([&task] { task(); });
        return result.get();
    }

    // Awaitable form for coroutines: the caller resumes on its own thread,
    // which must run a Qt event loop.
    template<class Work>
    QCoro::Task<std::invoke_result_t<Work&>> run(Work work)
    {
        return awaitQueuedWork(this, std::move(work));
    }

private:
    void drain();

    QString m_name;
    mutable std::mutex m_mutex;
    std::condition_variable m_idle;
    std::deque<std::function<void()>> m_jobs;
    bool m_isDraining = false;
    // The thread that drains, or the last one, until someone joins it.
    std::thread m_thread;
};

} // namespace duzudevi
