/*
 * Provides one shared instance, created on first use, whose calls ignore their arguments.
 */
#include "Core/Haptics/SilentHaptics.h"

namespace vosk {

SilentHaptics& SilentHaptics::shared()
{
    static SilentHaptics haptics;
    return haptics;
}

void SilentHaptics::prepare(Impact) { }

void SilentHaptics::tap(Impact, std::optional<double>) { }

} // namespace vosk
