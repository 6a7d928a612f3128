#pragma once

#include <condition_variable>
#include <mutex>

namespace vosk::tests {

// Holds background work at a point of the test's choosing until the test
// opens it; opens by itself at the end so no worker is left waiting.
class WorkGate {
public:
    ~WorkGate() { open(); }

    void open()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_isOpen = true;
        }
        m_opened.notify_all();
    }

    // Called by the work: marks it as arrived, then waits for the test.
    void pass()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_hasArrived = true;
        m_opened.wait(lock, [this] { return m_isOpen; });
    }

    bool hasArrived() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_hasArrived;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_isOpen = false;
    bool m_hasArrived = false;
};

} // namespace vosk::tests
