/*
 * Chooses between presenting the What's New sheet and requesting tracking: each decision sets
 * exactly one of them, and both mark the flags as decided.
 */
#include "Screens/Sidebar/WhatsNewGate.h"

namespace vosk::WhatsNewGate {

Decision decide(WhatsNew::Flags flags, const std::optional<QString>& storedRelease, bool isSomethingOnScreen)
{
    const bool isDue = !flags.wasShown && storedRelease != WhatsNew::release();
    flags.isDecided = true;
    if (isDue && !isSomethingOnScreen) {
        flags.isPending = true;
        return {true, false, flags};
    }
    flags.isPending = false;
    return {false, true, flags};
}

} // namespace vosk::WhatsNewGate
