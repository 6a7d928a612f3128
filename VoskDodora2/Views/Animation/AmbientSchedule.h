#pragma once

#include "Foundation/Date.h"

#include <cstdint>
#include <optional>

namespace vosk {

// The times at which the app's continuously moving decorations redraw: 60 a
// second on one grid counted from the reference date, so that every
// decoration on screen steps together, or only the start while paused.
class AmbientSchedule {
public:
    static constexpr double interval = 1.0 / 60.0;

    // The dates of one schedule from its start; endless unless paused.
    class Entries {
    public:
        // The next date, or none once a paused schedule gave its one date.
        std::optional<duzudevi::Date> next();

    private:
        friend class AmbientSchedule;
        Entries(duzudevi::Date start, bool isPaused);

        duzudevi::Date m_start;
        bool m_isPaused;
        bool m_gaveStart = false;
        std::int64_t m_tick = 0;
    };

    explicit AmbientSchedule(bool isPaused) : m_isPaused(isPaused) { }

    bool isPaused() const { return m_isPaused; }
    Entries entries(duzudevi::Date start) const { return Entries(start, m_isPaused); }

    // The grid point at or just before a moment.
    static std::int64_t tickAtOrBefore(duzudevi::Date moment);
    static duzudevi::Date dateOfTick(std::int64_t tick);

    bool operator==(const AmbientSchedule&) const = default;

private:
    bool m_isPaused;
};

} // namespace vosk
