#pragma once

#include "Core/LocalRuns/RunClock.h"

#include "Support/ManualBootClock.h"

#include <QCoroTimer>

#include <optional>

namespace vosk::testing {

// A run clock whose sleeps move it on at once, so waits of minutes pass
// in a few event-loop rounds; `clock` tells how far it went. With a jump,
// every sleep moves it that far instead, as the boot clock does across a
// suspend of the computer.
struct FakeRunClock {
    ManualBootClock clock;
    std::optional<std::chrono::milliseconds> jump;

    RunClock runClock() const
    {
        const ManualBootClock moved = clock;
        const std::optional<std::chrono::milliseconds> each = jump;
        return {moved.source(),
                [moved, each](std::chrono::milliseconds duration) { return passed(moved, each.value_or(duration)); }};
    }

    std::chrono::nanoseconds elapsedSince(std::chrono::nanoseconds start) const { return *clock.now - start; }

private:
    static QCoro::Task<> passed(ManualBootClock clock, std::chrono::milliseconds duration)
    {
        clock.advance(duration);
        // Lets the process and the event loop go on between rounds.
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    }
};

} // namespace vosk::testing
