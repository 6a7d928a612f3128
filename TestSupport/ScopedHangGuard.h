#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace testsupport {

// How long a test waits for something before it takes the wait for a hang.
// Machines running tests are shared and loaded, so no test measures speed:
// this limit only turns a hang into a failure (speed goals live in bench/).
inline constexpr std::chrono::milliseconds hangLimit = std::chrono::minutes(2);
// The same, for Qt calls that take a number of milliseconds.
inline constexpr int hangLimitInMilliseconds = int(hangLimit.count());

// The hang limit for work that cannot be given a timeout: a blocking call or
// a long computation on the test's own thread. Still running when the limit
// passes, the work is taken for a hang and the test program stops with a
// message, since nothing else could end it.
class ScopedHangGuard {
public:
    explicit ScopedHangGuard(const char* work, std::chrono::milliseconds limit = hangLimit)
        : m_watchdog([this, work, limit] { watch(work, limit); })
    {
    }

    ~ScopedHangGuard()
    {
        {
            std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_changed.notify_one();
        m_watchdog.join();
    }

    ScopedHangGuard(const ScopedHangGuard&) = delete;
    ScopedHangGuard& operator=(const ScopedHangGuard&) = delete;

private:
    void watch(const char* work, std::chrono::milliseconds limit)
    {
        std::unique_lock lock(m_mutex);
        if (m_changed.wait_for(lock, limit, [this] { return m_finished; }))
            return;
        std::fprintf(stderr, "%s was still running after %lld ms: taken for a hang.\n", work,
                     static_cast<long long>(limit.count()));
        std::abort();
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_finished = false;
    // Last, so it starts once the members it reads exist.
    std::thread m_watchdog;
};

} // namespace testsupport
