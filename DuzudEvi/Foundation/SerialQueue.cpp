/*
 * Keeps the job list and the draining flag under one mutex: async() starts a thread only when it
 * finds the flag clear, and drain() takes jobs from the front until none is left.
 */
#include "Foundation/SerialQueue.h"

#include <pthread.h>

namespace duzudevi {

SerialQueue::SerialQueue(QString name)
    : m_name(std::move(name))
{
}

SerialQueue::~SerialQueue()
{
    waitUntilIdle();
}

bool SerialQueue::isCurrentThread() const
{
    std::scoped_lock lock(m_mutex);
    return m_isDraining && std::this_thread::get_id() == m_thread.get_id();
}

void SerialQueue::async(std::function<void()> job)
{
    std::thread ended;
    {
        std::scoped_lock lock(m_mutex);
        m_jobs.push_back(std::move(job));
        if (std::exchange(m_isDraining, true))
            return;
        ended = std::exchange(m_thread, std::thread([this] { drain(); }));
    }
    // An earlier thread has left its loop already; only its end remains.
    if (ended.joinable())
        ended.join();
}

void SerialQueue::waitUntilIdle()
{
    std::thread ended;
    {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [this] { return !m_isDraining; });
        // Taken under the lock, so that of several waiters only one joins the thread.
        ended = std::move(m_thread);
    }
    if (ended.joinable())
        ended.join();
}

void SerialQueue::drain()
{
    // Thread names are limited to 15 bytes; the tail is the telling part.
    const QByteArray threadName = m_name.toUtf8().right(15);
    pthread_setname_np(pthread_self(), threadName.constData());
    for (;;) {
        std::function<void()> job;
        {
            std::scoped_lock lock(m_mutex);
            if (m_jobs.empty()) {
                // Cleared under the lock that found the list empty: a job queued later sees the
                // flag down and starts a new thread, so none is stranded.
                m_isDraining = false;
                m_idle.notify_all();
                return;
            }
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        // Runs without the lock, so a job can queue further jobs; an exception that leaves it
        // would end the program.
        job();
    }
}

} // namespace duzudevi
