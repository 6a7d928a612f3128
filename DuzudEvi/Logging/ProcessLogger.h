#pragma once

#include "Logging/VidivLogger.h"

#include <memory>

namespace duzudevi::ProcessLogger {

// The one logger of the process, which the foundation's own failures reach
// too (a cancellation callback that threw, a background task that failed).
// The agent library's configuration sets it; until then events are dropped.
// Read for each event, never cached; safe from any thread.
std::shared_ptr<VidivLogger> current();
void set(std::shared_ptr<VidivLogger> logger);

} // namespace duzudevi::ProcessLogger
