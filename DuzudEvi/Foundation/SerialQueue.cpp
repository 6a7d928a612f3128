#include "Foundation/SerialQueue.h"

#include <pthread.h>

namespace duzudevi {

SerialQueue::SerialQueue(QString name)
    : m_name(std::move(name))
{
    m_thread = std::thread([this] {
        // Thread names are limited to 15 bytes; the tail is the telling part.
        const QByteArray threadName = m_name.toUtf8().right(15);
        pthread_setname_np(pthread_self(), threadName.constData());
        drain();
    });
}

SerialQueue::~SerialQueue()
{
    {
        std::scoped_lock lock(m_mutex);
        m_stopping = true;
    }
    m_wakeUp.notify_one();
    m_thread.join();
}

bool SerialQueue::isCurrentThread() const
{
    return std::this_thread::get_id() == m_thread.get_id();
}

void SerialQueue::async(std::function<void()> job)
{
    {
        std::scoped_lock lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wakeUp.notify_one();
}

void SerialQueue::drain()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            m_wakeUp.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_jobs.empty())
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        job();
    }
}

} // namespace duzudevi
