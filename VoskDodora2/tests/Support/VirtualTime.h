#pragma once

#include "Support/ManualAnimationClock.h"
#include "Support/ManualSleeps.h"

#include <QVariantAnimation>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace vosk::testing {

// One clock for Qt's animations and for delayed work handed to schedule():
// time moves only when the test advances it, and on the way every piece of
// work runs at its exact moment, with the animations brought to that moment
// first, so a test plays seconds of motion and waiting in no time.
class VirtualTime {
public:
    using Work = std::function<void()>;

    // Qt's animation timer falls back on the wall clock while no animation
    // runs and hands the time that passed meanwhile to the next animation's
    // first frame; an animation that runs as long as this clock lives keeps
    // it on virtual time alone.
    VirtualTime()
    {
        m_keepRunning.setDuration(1000);
        m_keepRunning.setStartValue(0.0);
        m_keepRunning.setEndValue(1.0);
        m_keepRunning.setLoopCount(-1);
        m_keepRunning.start();
        m_clock.advance(std::chrono::milliseconds(0));
    }

    std::function<void(std::chrono::milliseconds, Work)> schedule()
    {
        return [this](std::chrono::milliseconds delay, Work work) {
            m_pending.push_back({m_now + delay, m_sequence++, std::move(work)});
        };
    }

    // Sleeps on this clock: each ends when an advance passes its moment, or
    // at once with CancelledError when its token is cancelled.
    std::function<QCoro::Task<>(std::chrono::milliseconds, duzudevi::CancellationToken)> sleep()
    {
        return [this](std::chrono::milliseconds duration, duzudevi::CancellationToken cancellation) {
            auto wake = std::make_shared<duzudevi::FirstOutcome<bool>>();
            schedule()(duration, [wake] { wake->settle(true); });
            return ManualSleeps::waitFor(wake, cancellation);
        };
    }

    void advance(std::chrono::milliseconds step)
    {
        const std::chrono::milliseconds target = m_now + step;
        for (;;) {
            const auto next = std::min_element(m_pending.begin(), m_pending.end(), [](const Pending& a, const Pending& b) {
                return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
            });
            if (next == m_pending.end() || next->due > target)
                break;
            if (next->due > m_now) {
                // Animations may schedule work on the way: look again.
                moveClock(next->due);
                continue;
            }
            Work work = std::move(next->work);
            m_pending.erase(next);
            work();
        }
        moveClock(target);
    }

    std::chrono::milliseconds now() const { return m_now; }
    std::size_t pendingWork() const { return m_pending.size(); }

    // The longest step of the animations, as the display's frames would
    // give them: an animation that ends within a long advance ends (and
    // starts what follows it) on the frame after its end, not at the end
    // of the advance.
    static constexpr std::chrono::milliseconds frame{16};

private:
    void moveClock(std::chrono::milliseconds to)
    {
        do {
            const std::chrono::milliseconds step = std::min(frame, to - m_now);
            m_clock.advance(step);
            m_now += step;
        } while (m_now < to);
    }

    struct Pending {
        std::chrono::milliseconds due;
        std::uint64_t sequence;
        Work work;
    };

    ManualAnimationClock m_clock;
    QVariantAnimation m_keepRunning;
    std::chrono::milliseconds m_now{0};
    std::uint64_t m_sequence = 0;
    std::vector<Pending> m_pending;
};

} // namespace vosk::testing
