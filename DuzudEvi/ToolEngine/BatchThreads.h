#pragma once

#include <QCoroTask>

#include <functional>
#include <list>
#include <memory>
#include <mutex>

class QThread;

namespace duzudevi {

// Runs each piece of coroutine work on a thread of its own, with an event
// loop for its suspensions, and ends the thread when the work ends. Blocking
// work of one batch thus never holds up another. Waits for every thread still
// running when it goes.
class BatchThreads {
public:
    BatchThreads() = default;
    ~BatchThreads();
    BatchThreads(const BatchThreads&) = delete;
    BatchThreads& operator=(const BatchThreads&) = delete;

    // The work must not throw.
    void start(std::function<QCoro::Task<>()> work);

private:
    // Joins threads whose work has ended; called with the mutex held.
    void reapFinished();

    std::mutex m_mutex;
    std::list<std::unique_ptr<QThread>> m_threads;
};

} // namespace duzudevi
