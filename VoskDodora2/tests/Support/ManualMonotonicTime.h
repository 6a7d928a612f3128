#pragma once

#include "Foundation/BootClock.h"
#include "Foundation/CancellationToken.h"
#include "Foundation/FirstOutcome.h"
#include "Support/ManualSleeps.h"

#include <QCoreApplication>
#include <QCoroTask>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace vosk::testing {

// A boot clock and sleeps on it that move only when the test advances the
// time: on the way each sleep ends at its moment, in order, and the code
// waiting on it runs before the clock moves on, so minutes of waiting play
// in no time and in a known order.
class ManualMonotonicTime {
public:
    using Sleep = std::function<QCoro::Task<>(std::chrono::milliseconds, duzudevi::CancellationToken)>;

    duzudevi::BootClock::Source clock() const
    {
        return [now = m_now] { return *now; };
    }

    Sleep sleep()
    {
        return [this](std::chrono::milliseconds duration, duzudevi::CancellationToken cancellation) {
            auto wake = std::make_shared<duzudevi::FirstOutcome<bool>>();
            m_pending.push_back({*m_now + duration, m_sequence++, wake});
            return ManualSleeps::waitFor(wake, cancellation);
        };
    }

    void advance(std::chrono::nanoseconds step)
    {
        const std::chrono::nanoseconds target = *m_now + step;
        for (;;) {
            const auto next = std::min_element(m_pending.begin(), m_pending.end(), [](const Pending& a, const Pending& b) {
                return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
            });
            if (next == m_pending.end() || next->due > target)
                break;
            *m_now = std::max(*m_now, next->due);
            const std::shared_ptr<duzudevi::FirstOutcome<bool>> wake = next->wake;
            m_pending.erase(next);
            wake->settle(true);
            settle();
        }
        *m_now = target;
        settle();
    }

    std::chrono::nanoseconds now() const { return *m_now; }
    // Sleeps begun and not yet ended.
    std::size_t pendingSleeps() const { return m_pending.size(); }

    // Lets the event loop deliver what is queued: woken coroutines resume
    // through it.
    static void settle()
    {
        for (int round = 0; round < 4; ++round)
            QCoreApplication::processEvents();
    }

private:
    struct Pending {
        std::chrono::nanoseconds due;
        std::uint64_t sequence;
        std::shared_ptr<duzudevi::FirstOutcome<bool>> wake;
    };

    std::shared_ptr<std::chrono::nanoseconds> m_now
        = std::make_shared<std::chrono::nanoseconds>(std::chrono::seconds(5000));
    std::uint64_t m_sequence = 0;
    std::vector<Pending> m_pending;
};

} // namespace vosk::testing
