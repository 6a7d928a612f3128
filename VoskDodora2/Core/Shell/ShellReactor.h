#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace vosk {

// The one thread on which every shell process of the application reads its
// output, notices its exit and changes its state, so a process needs no lock
// and no thread of its own. Jobs run in the order queued; descriptors are
// watched level-triggered; delayed jobs run on the steady clock.
class ShellReactor {
public:
    using Job = std::function<void()>;

    static ShellReactor& shared();

    ShellReactor(const ShellReactor&) = delete;
    ShellReactor& operator=(const ShellReactor&) = delete;

    bool isCurrentThread() const { return std::this_thread::get_id() == m_thread.get_id(); }

    // From any thread.
    void async(Job job);
    void after(std::chrono::milliseconds delay, Job job);
    // Runs the job on the reactor and waits for it; at once when called there.
    void sync(const Job& job);

    // On the reactor only: onReady runs whenever the descriptor is readable
    // (or hung up), until unwatch.
    void watch(int descriptor, Job onReady);
    void unwatch(int descriptor);

private:
    ShellReactor();

    void run();
    void wakeUp() const;
    int nextTimeoutMilliseconds() const;
    void runQueuedJobs();
    void runDueTimers();

    int m_epoll = -1;
    int m_wakeUpEvent = -1;
    std::mutex m_mutex;
    std::vector<Job> m_queued;
    // Reactor-thread state.
    std::multimap<std::chrono::steady_clock::time_point, Job> m_timers;
    std::map<int, Job> m_watches;
    std::thread m_thread;
};

} // namespace vosk
