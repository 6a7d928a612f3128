/*
 * Decides from the given values alone whether the sheet shows, and returns the changed flags for
 * the caller to store.
 */
#include "Sidebar/WhatsNewGate.h"

namespace vosk::WhatsNewGate {

Decision decide(WhatsNewLaunchFlags flags, const std::optional<QString>& storedRelease, bool isSomethingOnScreen)
{
    // A missing stored release differs from the current one and so counts as unseen.
    const bool isDue = !flags.seenThisLaunch && storedRelease != currentRelease;
    flags.decidedThisLaunch = true;
    if (isDue && !isSomethingOnScreen) {
        flags.isShowing = true;
        return {true, false, flags};
    }
    flags.isShowing = false;
    return {false, true, flags};
}

WhatsNewLaunchFlags& launchFlags()
{
    static WhatsNewLaunchFlags flags;
    return flags;
}

} // namespace vosk::WhatsNewGate
