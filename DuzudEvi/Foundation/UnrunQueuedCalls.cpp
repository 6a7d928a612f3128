#include "Foundation/UnrunQueuedCalls.h"

#include <QCoreApplication>
#include <QEvent>

#include <atomic>

namespace duzudevi {

namespace {

// Post routines run once, as the application ends; a later application
// needs the routine again.
std::atomic_bool routineAdded{false};

void dropUnrunQueuedCalls()
{
    routineAdded = false;
    // Qt deletes the removed events after it lets go of the list's lock.
    if (QCoreApplication* application = QCoreApplication::instance())
        QCoreApplication::removePostedEvents(application, QEvent::MetaCall);
}

} // namespace

void dropUnrunQueuedCallsBeforeTheApplicationEnds()
{
    if (!routineAdded.exchange(true))
        qAddPostRoutine(dropUnrunQueuedCalls);
}

} // namespace duzudevi
