#include "RIDuzudidodUravavi/Lifecycle/TargetStateWaits.h"

#include "RADurerirEdad/Async/PollUntilTrue.h"

namespace riduzudidoduravavi {

namespace {

constexpr double statePollInterval = 0.1;

std::function<bool()> stateCondition(std::shared_ptr<radureriredad::Target> target, radureriredad::TargetState state,
                                     bool wantEqual)
{
    return [target = std::move(target), state, wantEqual] { return (target->state() == state) == wantEqual; };
}

} // namespace

QCoro::Task<> targetResolveState(std::shared_ptr<radureriredad::Target> target, radureriredad::TargetState state,
                                 std::optional<radureriredad::PollDeadline> deadline,
                                 duzudevi::CancellationToken cancellation)
{
    std::function<bool()> condition = stateCondition(target, state, true);
    co_await radureriredad::pollUntilTrue(target->workQueue(), statePollInterval, deadline, condition, cancellation);
}

QCoro::Task<> targetResolveLeavesState(std::shared_ptr<radureriredad::Target> target, radureriredad::TargetState state,
                                       std::optional<radureriredad::PollDeadline> deadline,
                                       duzudevi::CancellationToken cancellation)
{
    std::function<bool()> condition = stateCondition(target, state, false);
    co_await radureriredad::pollUntilTrue(target->workQueue(), statePollInterval, deadline, condition, cancellation);
}

} // namespace riduzudidoduravavi
