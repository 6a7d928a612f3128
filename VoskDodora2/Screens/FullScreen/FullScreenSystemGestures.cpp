/*
 * Keeps the set of active request ids; full screen means the set is not empty.
 */
#include "Screens/FullScreen/FullScreenSystemGestures.h"

namespace vosk {

FullScreenSystemGestures& FullScreenSystemGestures::shared()
{
    // Never deleted, so requests destroyed late can still reach it.
    static FullScreenSystemGestures* instance = new FullScreenSystemGestures();
    return *instance;
}

bool FullScreenSystemGestures::isFullScreen() const
{
    return !m_activeRequests.isEmpty();
}

quint64 FullScreenSystemGestures::makeRequestID()
{
    // Ids start at 1.
    return ++m_lastRequestID;
}

void FullScreenSystemGestures::setRequest(quint64 requestID, bool isActive)
{
    const bool wasFullScreen = isFullScreen();
    if (isActive)
        m_activeRequests.insert(requestID);
    else
        m_activeRequests.remove(requestID);
    // Signals only a flip: a second overlapping request emits nothing.
    if (isFullScreen() != wasFullScreen)
        emit isFullScreenChanged(isFullScreen());
}

} // namespace vosk
