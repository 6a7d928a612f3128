/*
 * Runs jobs one at a time on an owned thread. async appends a job under the mutex and posts a
 * drain to that thread, and drain empties the deque; the running flag and the deque together tell
 * waitUntilIdle when nothing is left.
 */
#include "Core/Camera/CameraSessionQueue.h"

#include <QMetaObject>

namespace vosk {

CameraSessionQueue::CameraSessionQueue(const QString& name, FailureHandler onFailure)
    : m_onFailure(std::move(onFailure))
    , m_context(new QObject)
{
    m_thread.setObjectName(name);
    m_context->moveToThread(&m_thread);
    m_thread.start();
}

CameraSessionQueue::~CameraSessionQueue()
{
    waitUntilIdle();
    m_thread.quit();
    m_thread.wait();
    // Deleted only after the thread has ended, so no posted drain can still be using it.
    delete m_context;
}

void CameraSessionQueue::async(std::function<void()> job)
{
    {
        std::scoped_lock lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    // One drain is posted per job, but one may run several; later ones find the deque empty and
    // return.
    QMetaObject::invokeMethod(m_context, [this] { drain(); }, Qt::QueuedConnection);
}

void CameraSessionQueue::waitUntilIdle()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return m_jobs.empty() && !m_isRunningJob; });
}

void CameraSessionQueue::drain()
{
    for (;;) {
        std::function<void()> job;
        {
            std::scoped_lock lock(m_mutex);
            // A job waiting in a nested event loop lets this run again; the
            // outer drain takes the next job once that job has ended.
            if (m_isRunningJob)
                return;
            if (m_jobs.empty()) {
                m_idle.notify_all();
                return;
            }
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
            // Set under the same lock as the removal, so a waiter never mistakes a job just taken
            // for idleness.
            m_isRunningJob = true;
        }
        try {
            // Runs without the lock, so a job may itself call async.
            job();
        } catch (...) {
            if (m_onFailure)
                m_onFailure(std::current_exception());
        }
        std::scoped_lock lock(m_mutex);
        m_isRunningJob = false;
        if (m_jobs.empty())
            m_idle.notify_all();
    }
}

} // namespace vosk
