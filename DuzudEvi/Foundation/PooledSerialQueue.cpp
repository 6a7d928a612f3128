#include "Foundation/PooledSerialQueue.h"

#include <pthread.h>

namespace duzudevi {

PooledSerialQueue::PooledSerialQueue(QString name, QThreadPool& pool)
    : m_name(std::move(name))
    , m_pool(pool)
{
}

PooledSerialQueue::~PooledSerialQueue()
{
    std::unique_lock lock(m_mutex);
    m_drained.wait(lock, [this] { return !m_draining; });
}

void PooledSerialQueue::async(std::function<void()> job)
{
    bool startDrain = false;
    {
        std::scoped_lock lock(m_mutex);
        m_jobs.push_back(std::move(job));
        startDrain = !std::exchange(m_draining, true);
    }
    if (startDrain)
        m_pool.start([this] { drain(); });
}

void PooledSerialQueue::drain()
{
    // Thread names are limited to 15 bytes; the tail is the telling part.
    const QByteArray threadName = m_name.toUtf8().right(15);
    pthread_setname_np(pthread_self(), threadName.constData());
    for (;;) {
        std::function<void()> job;
        {
            std::scoped_lock lock(m_mutex);
            if (m_jobs.empty()) {
                m_draining = false;
                m_drained.notify_all();
                return;
            }
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        job();
    }
}

} // namespace duzudevi
