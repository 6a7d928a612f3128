#pragma once

#include "RADurerirEdad/Async/PollDeadline.h"
#include "RADurerirEdad/Targets/Target.h"

#include "Foundation/CancellationToken.h"

#include <QCoroTask>
#include <memory>
#include <optional>

namespace riduzudidoduravavi {

// Read the target's state on its work queue every 0.1 seconds until it is
// (or is no longer) the given one; throw PollTimeoutError once a given
// deadline passes, CancelledError when cancelled.
QCoro::Task<> targetResolveState(std::shared_ptr<radureriredad::Target> target, radureriredad::TargetState state,
                                 std::optional<radureriredad::PollDeadline> deadline,
                                 duzudevi::CancellationToken cancellation);
QCoro::Task<> targetResolveLeavesState(std::shared_ptr<radureriredad::Target> target, radureriredad::TargetState state,
                                       std::optional<radureriredad::PollDeadline> deadline,
                                       duzudevi::CancellationToken cancellation);

} // namespace riduzudidoduravavi
