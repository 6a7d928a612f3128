#include "Core/Workspace/AllowanceUsedUpBarModel.h"

#include "Core/Accounts/FreeSips.h"

namespace vosk {

std::optional<AllowanceUsedUpBarModel> AllowanceUsedUpBarModel::of(const FreeSips& sips)
{
    if (!sips.isAllUsedUp() || !sips.balance())
        return std::nullopt;
    // Without a model the message names no tier: the whole allowance.
    return AllowanceUsedUpBarModel{sips.balance()->refillTimeText(), sips.limitMessage(std::nullopt)};
}

} // namespace vosk
