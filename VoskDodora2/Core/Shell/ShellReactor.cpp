/*
 * Runs jobs, timers and descriptor handlers one after another on a single background thread. Other
 * threads add work through a locked queue and wake the loop with an event descriptor. Each round
 * handles ready descriptors, then queued jobs, then due timers. Watches and timers have no lock,
 * so watch() and unwatch() belong on the reactor thread, while after() gets there through async().
 */
#include "Core/Shell/ShellReactor.h"

#include <future>
#include <pthread.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>

namespace vosk {

namespace {

constexpr int maximumEventsPerWait = 64;

} // namespace

ShellReactor& ShellReactor::shared()
{
    // Never destroyed: processes may still be watched while the program exits.
    static ShellReactor* const reactor = new ShellReactor();
    return *reactor;
}

ShellReactor::ShellReactor()
    : m_epoll(epoll_create1(EPOLL_CLOEXEC))
    , m_wakeUpEvent(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = m_wakeUpEvent;
    epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_wakeUpEvent, &event);
    // Started last, since the loop uses both descriptors from its first round.
    m_thread = std::thread([this] {
        pthread_setname_np(pthread_self(), "shell reactor");
        run();
    });
    m_thread.detach();
}

void ShellReactor::async(Job job)
{
    {
        std::scoped_lock lock(m_mutex);
        m_queued.push_back(std::move(job));
    }
    wakeUp();
}

void ShellReactor::after(std::chrono::milliseconds delay, Job job)
{
    // Measured from the call, so time spent in the queue counts towards the delay.
    const auto due = std::chrono::steady_clock::now() + delay;
    async([this, due, job = std::move(job)]() mutable { m_timers.emplace(due, std::move(job)); });
}

void ShellReactor::sync(const Job& job)
{
    // Waiting here for a job queued to this same thread would block forever.
    if (isCurrentThread()) {
        job();
        return;
    }
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    async([&job, &done] {
        job();
        done.set_value();
    });
    finished.wait();
}

void ShellReactor::watch(int descriptor, Job onReady)
{
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = descriptor;
    epoll_ctl(m_epoll, EPOLL_CTL_ADD, descriptor, &event);
    m_watches[descriptor] = std::move(onReady);
}

void ShellReactor::unwatch(int descriptor)
{
    epoll_ctl(m_epoll, EPOLL_CTL_DEL, descriptor, nullptr);
    m_watches.erase(descriptor);
}

void ShellReactor::wakeUp() const
{
    // Writes add to the event's counter, so several wake-ups before a read merge into one.
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(m_wakeUpEvent, &one, sizeof one);
}

int ShellReactor::nextTimeoutMilliseconds() const
{
    // Without a timer the wait has no limit; a new one arrives as a queued job, which wakes the
    // loop.
    if (m_timers.empty())
        return -1;
    const auto wait = m_timers.begin()->first - std::chrono::steady_clock::now();
    if (wait <= std::chrono::steady_clock::duration::zero())
        return 0;
    // Rounded up, so a timer never wakes the loop a moment too early.
    const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(wait).count();
    return milliseconds > INT_MAX ? INT_MAX : static_cast<int>(milliseconds);
}

void ShellReactor::run()
{
    std::array<epoll_event, maximumEventsPerWait> events{};
    for (;;) {
        const int count = epoll_wait(m_epoll, events.data(), maximumEventsPerWait, nextTimeoutMilliseconds());
        if (count < 0 && errno != EINTR)
            continue;
        // After an interrupted wait count is -1, so this loop is skipped but jobs and timers still
        // run.
        for (int index = 0; index < count; ++index) {
            const int descriptor = events[index].data.fd;
            if (descriptor == m_wakeUpEvent) {
                uint64_t ignored = 0;
                // Resets the counter to 0; otherwise epoll would keep reporting the event as
                // ready.
                [[maybe_unused]] const ssize_t read = ::read(m_wakeUpEvent, &ignored, sizeof ignored);
                continue;
            }
            // A copy: the handler may unwatch its own descriptor.
            const auto watched = m_watches.find(descriptor);
            // An earlier handler in this batch may have removed the watch.
            if (watched == m_watches.end())
                continue;
            const Job onReady = watched->second;
            onReady();
        }
        runQueuedJobs();
        runDueTimers();
    }
}

void ShellReactor::runQueuedJobs()
{
    std::vector<Job> jobs;
    {
        std::scoped_lock lock(m_mutex);
        // Jobs run without the lock, so they can call async() themselves; what they add waits for
        // the next round.
        jobs.swap(m_queued);
    }
    for (Job& job : jobs)
        job();
}

void ShellReactor::runDueTimers()
{
    const auto now = std::chrono::steady_clock::now();
    while (!m_timers.empty() && m_timers.begin()->first <= now) {
        Job job = std::move(m_timers.begin()->second);
        // Removed before it runs, so each timer fires once.
        m_timers.erase(m_timers.begin());
        job();
    }
}

} // namespace vosk
