/*
 * Tests the effective user id, not the real one, so a process raised to root is refused too.
 */
#include "Core/Browser/WebEngineAvailability.h"

#include <unistd.h>

namespace vosk::WebEngineAvailability {

std::optional<QString> refusalFor(uid_t effectiveUser)
{
    if (effectiveUser == 0)
        return rootRefusal;
    return std::nullopt;
}

std::optional<QString> refusal()
{
    return refusalFor(geteuid());
}

} // namespace vosk::WebEngineAvailability
