/*
 * Keeps each setHeld call in order, repeats included, so a test can compare the whole sequence;
 * one mutex guards both writing and reading.
 */
#pragma once

#include "Core/Notifications/SleepInhibitor.h"

#include <mutex>
#include <vector>

namespace vosk::testing {

// Records what it was told, from whatever thread.
class RecordingSleepInhibitor : public SleepInhibitor {
public:
    void setHeld(bool held) override
    {
        std::scoped_lock lock(m_lock);
        m_calls.push_back(held);
    }
    // Hands out a copy made under the lock, so later calls do not change it.
    std::vector<bool> calls() const
    {
        std::scoped_lock lock(m_lock);
        return m_calls;
    }

private:
    mutable std::mutex m_lock;
    std::vector<bool> m_calls;
};

} // namespace vosk::testing
