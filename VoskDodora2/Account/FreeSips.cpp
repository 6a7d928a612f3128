#include "Account/FreeSips.h"

namespace vosk {

FreeSips& FreeSips::shared()
{
    static FreeSips* const instance = new FreeSips;
    return *instance;
}

std::optional<ModelLimit> FreeSips::blockingTier(const QString&) const
{
    return std::nullopt;
}

} // namespace vosk
