/*
 * Keeps delayed work in a list and runs it, on the caller's own stack, while advance moves a clock
 * that starts at zero. Work handed to the function from schedule waits there until an advance
 * reaches its moment.
 */
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace vosk::testing {

// Delayed work on a clock of the test's: work runs only when the test
// advances the clock past its moment, in the order of its moments.
class ManualSchedule {
public:
    using Work = std::function<void()>;

    std::function<void(std::chrono::milliseconds, Work)> schedule()
    {
        // The function holds a pointer to this object, so it must not be called after the object
        // is gone.
        return [this](std::chrono::milliseconds delay, Work work) {
            m_pending.push_back({m_now + delay, m_sequence++, std::move(work)});
        };
    }

    void advance(std::chrono::milliseconds step)
    {
        const std::chrono::milliseconds target = m_now + step;
        for (;;) {
            // The earliest entry is looked up anew each round, since work may schedule more: with
            // the clock at 0, work due at 100 that asks for 50 ms more runs again at 150 within
            // one advance of 200. Equal moments run in the order they were scheduled.
            const auto next = std::min_element(m_pending.begin(), m_pending.end(), [](const Pending& a, const Pending& b) {
                return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
            });
            if (next == m_pending.end() || next->due > target)
                break;
            // A negative delay gives a moment already past; the maximum keeps the clock from going
            // back.
            m_now = std::max(m_now, next->due);
            Work work = std::move(next->work);
            // The entry goes before its work runs, because the work may add to the list and so
            // invalidate the iterator.
            m_pending.erase(next);
            work();
        }
        m_now = target;
    }

    std::chrono::milliseconds now() const { return m_now; }
    std::size_t pendingWork() const { return m_pending.size(); }

private:
    struct Pending {
        std::chrono::milliseconds due;
        std::uint64_t sequence;
        Work work;
    };

    std::chrono::milliseconds m_now{0};
    std::uint64_t m_sequence = 0;
    std::vector<Pending> m_pending;
};

} // namespace vosk::testing
