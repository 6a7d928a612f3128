#pragma once

#include "RADurerirEdad/Async/PollDeadline.h"

#include "Foundation/CancellationToken.h"
#include "Foundation/SerialQueue.h"

#include <QCoroTask>

#include <functional>
#include <optional>

namespace radureriredad {

// Runs the condition on the queue until it answers true: at least once, the
// deadline (when given) checked only after a false answer, then a sleep of
// the interval. Throws the condition's error, PollTimeoutError, or
// CancelledError when the token is cancelled.
QCoro::Task<> pollUntilTrue(duzudevi::SerialQueue* queue, double interval, std::optional<PollDeadline> deadline,
                            std::function<bool()> condition, duzudevi::CancellationToken cancellation);

} // namespace radureriredad
