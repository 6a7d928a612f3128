#pragma once

#include "Foundation/Date.h"

#include <optional>
#include <variant>

namespace vosk {

// The clock of a turn's working time as the chat screen sees it: running
// (from a start, with time worked before it) or standing (a request that
// waits to be resumed).
struct AgentLoopTimerState {
    struct Running {
        std::optional<duzudevi::Date> startedAt;
        double priorElapsed = 0;
        bool operator==(const Running&) const = default;
    };
    struct Paused {
        double elapsed = 0;
        bool operator==(const Paused&) const = default;
    };

    static AgentLoopTimerState running(std::optional<duzudevi::Date> startedAt, double priorElapsed)
    {
        return {Running{startedAt, priorElapsed}};
    }
    static AgentLoopTimerState paused(double elapsed) { return {Paused{elapsed}}; }

    // Running from a known start: the clock counts up.
    bool isCounting() const
    {
        const auto* run = std::get_if<Running>(&state);
        return run && run->startedAt;
    }
    // The seconds worked at a moment; a moment before the start adds nothing.
    double elapsed(duzudevi::Date now) const
    {
        if (const auto* stand = std::get_if<Paused>(&state))
            return stand->elapsed;
        const auto& run = std::get<Running>(state);
        return run.priorElapsed + (run.startedAt ? std::max(0.0, now.secondsSince(*run.startedAt)) : 0.0);
    }

    std::variant<Running, Paused> state;
    bool operator==(const AgentLoopTimerState&) const = default;
};

} // namespace vosk
