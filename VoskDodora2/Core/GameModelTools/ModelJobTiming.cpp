/*
 * Holds the clock and sleep used by job follow-ups behind a mutex: install() replaces the pair and
 * current() hands out a copy.
 */
#include "Core/GameModelTools/ModelJobTiming.h"

#include "Foundation/CancellableSleep.h"

#include <mutex>

namespace vosk::ModelTools {
namespace ModelJobTimingParts {
namespace {

std::mutex timingMutex;
ModelJobTiming installed;

} // namespace
} // namespace ModelJobTimingParts

using namespace ModelJobTimingParts;

ModelJobTiming ModelJobTiming::current()
{
    const std::lock_guard guard(timingMutex);
    // Both must be set; a half-filled pair is ignored in favour of the real clock and sleep.
    if (installed.clock && installed.sleep)
        return installed;
    return {&duzudevi::BootClock::now, &duzudevi::sleepFor};
}

void ModelJobTiming::install(ModelJobTiming timing)
{
    const std::lock_guard guard(timingMutex);
    installed = std::move(timing);
}

} // namespace vosk::ModelTools
