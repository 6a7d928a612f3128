/*
 * Keeps one process-wide atomic flag, off at launch, so that threads can read and set it without a
 * lock.
 */
#include "ProviderTransport/ReasoningSummaries.h"

#include <atomic>

namespace duzudevi::ReasoningSummaries {

namespace {
std::atomic<bool> summariesDisabled{false};
}

bool disabled()
{
    return summariesDisabled.load();
}

void disable()
{
    summariesDisabled.store(true);
}

void resetForTesting()
{
    summariesDisabled.store(false);
}

} // namespace duzudevi::ReasoningSummaries
