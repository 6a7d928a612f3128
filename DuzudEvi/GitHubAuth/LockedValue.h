#pragma once

#include <mutex>
#include <utility>

namespace duzudevi {

// A value that any thread may read or replace; the lock is held only while
// the value is copied in or out.
template<class Value>
class LockedValue {
public:
    Value get() const
    {
        std::scoped_lock lock(m_mutex);
        return m_value;
    }

    void set(Value value)
    {
        std::scoped_lock lock(m_mutex);
        m_value = std::move(value);
    }

private:
    mutable std::mutex m_mutex;
    Value m_value{};
};

} // namespace duzudevi
