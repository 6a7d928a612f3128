#pragma once

#include <mutex>

namespace vosk {

// A flag that can be claimed once, from any thread.
class OnceFlag {
public:
    // True the first time, false on every later call.
    bool claim()
    {
        std::scoped_lock lock(m_mutex);
        if (m_claimed)
            return false;
        m_claimed = true;
        return true;
    }

    bool isClaimed() const
    {
        std::scoped_lock lock(m_mutex);
        return m_claimed;
    }

private:
    mutable std::mutex m_mutex;
    bool m_claimed = false;
};

} // namespace vosk
