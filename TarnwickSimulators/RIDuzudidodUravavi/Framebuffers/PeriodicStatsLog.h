#pragma once

#include "Foundation/BootClock.h"

#include <chrono>
#include <mutex>
#include <optional>

namespace riduzudidoduravavi {

// A timer that reports once per interval, started by its first tick; on the
// boot clock, which keeps counting while the host sleeps.
class PeriodicStatsTimer {
public:
    enum class Outcome { started, pending, elapsed };
    struct Tick {
        Outcome outcome = Outcome::pending;
        std::chrono::nanoseconds interval{0}; // elapsed: since the previous report
        std::chrono::nanoseconds total{0};    // elapsed: since the first tick
    };

    PeriodicStatsTimer(std::chrono::nanoseconds interval, duzudevi::BootClock::Source clock)
        : m_interval(interval)
        , m_clock(std::move(clock))
    {
    }

    Tick tick()
    {
        const std::chrono::nanoseconds now = m_clock();
        if (m_startTime && m_lastLogTime) {
            if (now - *m_lastLogTime < m_interval)
                return {Outcome::pending, {}, {}};
            const std::chrono::nanoseconds interval = now - *m_lastLogTime;
            m_lastLogTime = now;
            return {Outcome::elapsed, interval, now - *m_startTime};
        }
        m_startTime = now;
        m_lastLogTime = now;
        return {Outcome::started, {}, {}};
    }

    std::optional<std::chrono::nanoseconds> startTime() const { return m_startTime; }

private:
    std::optional<std::chrono::nanoseconds> m_startTime;
    std::optional<std::chrono::nanoseconds> m_lastLogTime;
    std::chrono::nanoseconds m_interval;
    duzudevi::BootClock::Source m_clock;
};

// Statistics of type T under one lock with a timer: every update can tick,
// and an elapsed tick hands out the state now and at the previous report.
template<class T>
class PeriodicStatsLog {
public:
    struct Tick {
        PeriodicStatsTimer::Outcome outcome = PeriodicStatsTimer::Outcome::pending;
        T current{};
        T last{};
        std::chrono::nanoseconds interval{0};
        std::chrono::nanoseconds total{0};
    };

    PeriodicStatsLog(T initial, std::chrono::nanoseconds interval, duzudevi::BootClock::Source clock)
        : m_state(initial)
        , m_lastLogged(initial)
        , m_timer(interval, std::move(clock))
    {
    }

    template<class Mutation>
    auto update(Mutation mutation)
    {
        std::scoped_lock lock(m_lock);
        return mutation(m_state);
    }

    // The mutation's result and the tick that followed it.
    template<class Mutation>
    auto updateAndTick(Mutation mutation)
    {
        std::scoped_lock lock(m_lock);
        auto result = mutation(m_state);
        const PeriodicStatsTimer::Tick timerTick = m_timer.tick();
        Tick tick{timerTick.outcome, {}, {}, timerTick.interval, timerTick.total};
        if (timerTick.outcome == PeriodicStatsTimer::Outcome::elapsed) {
            tick.current = m_state;
            tick.last = m_lastLogged;
            m_lastLogged = m_state;
        }
        return std::make_pair(result, tick);
    }

    T snapshot() const
    {
        std::scoped_lock lock(m_lock);
        return m_state;
    }

    std::optional<std::chrono::nanoseconds> startTime() const
    {
        std::scoped_lock lock(m_lock);
        return m_timer.startTime();
    }

private:
    mutable std::mutex m_lock;
    T m_state;
    T m_lastLogged;
    PeriodicStatsTimer m_timer;
};

} // namespace riduzudidoduravavi
