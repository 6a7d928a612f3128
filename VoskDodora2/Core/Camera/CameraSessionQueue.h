#pragma once

#include <QString>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>

namespace vosk {

// The serial queue of one camera sheet's capture session: jobs run one after
// another, in the order they were queued, on a thread of its own. The thread
// runs a Qt event loop, because the camera's objects live there and hear the
// camera through it; a job that waits in a nested loop still holds back the
// jobs queued after it. What a job throws goes to the owner's failure
// handler, on the queue's thread. Destroying the queue runs what is queued
// and ends the thread.
class CameraSessionQueue final {
public:
    using FailureHandler = std::function<void(std::exception_ptr failure)>;

    CameraSessionQueue(const QString& name, FailureHandler onFailure);
    ~CameraSessionQueue();

    CameraSessionQueue(const CameraSessionQueue&) = delete;
    CameraSessionQueue& operator=(const CameraSessionQueue&) = delete;

    QString name() const { return m_thread.objectName(); }
    bool isCurrentThread() const { return QThread::currentThread() == &m_thread; }

    void async(std::function<void()> job);
    // Blocks until no job is left, those queued meanwhile included. Must not
    // be called from a job of this queue.
    void waitUntilIdle();

private:
    void drain();

    FailureHandler m_onFailure;
    QThread m_thread;
    QObject* m_context;
    std::mutex m_mutex;
    std::condition_variable m_idle;
    std::deque<std::function<void()>> m_jobs;
    bool m_isRunningJob = false;
};

} // namespace vosk
