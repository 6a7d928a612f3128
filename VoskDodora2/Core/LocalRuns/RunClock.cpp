/*
 * Builds the real clock for runs, pairing boot-time readings with an uncancellable sleep.
 */
#include "Core/LocalRuns/RunClock.h"

#include "Foundation/CancellableSleep.h"

namespace vosk {

RunClock RunClock::boot()
{
    return {duzudevi::BootClock::now, [](std::chrono::milliseconds duration) { return duzudevi::sleepFor(duration, {}); }};
}

} // namespace vosk
