/*
 * Queues each announcement on one shared hub, so that its signal is emitted from the event loop of
 * the hub's thread and not inside the post call.
 */
#include "Notifications/DuzudEviNotifications.h"

#include <QCoreApplication>
#include <QThread>

namespace duzudevi {

// With no application object yet, the hub stays on the thread that made it.
DuzudEviNotifications::DuzudEviNotifications()
{
    // Made on first use, possibly on a worker thread: signals belong on the
    // main thread.
    if (QCoreApplication* application = QCoreApplication::instance())
        moveToThread(application->thread());
}

DuzudEviNotifications& DuzudEviNotifications::shared()
{
    static DuzudEviNotifications hub;
    return hub;
}

void DuzudEviNotifications::postChatGPTAuthDidChange()
{
    QMetaObject::invokeMethod(this, [this] { emit chatGPTAuthDidChange(); }, Qt::QueuedConnection);
}

void DuzudEviNotifications::postIntegrationStoreDidChange()
{
    QMetaObject::invokeMethod(this, [this] { emit integrationStoreDidChange(); }, Qt::QueuedConnection);
}

void DuzudEviNotifications::postToolViewsDidChange(const QString& viewID)
{
    // The id is captured by copy, because the caller's string may be gone when the queued call
    // runs.
    QMetaObject::invokeMethod(this, [this, viewID] { emit toolViewsDidChange(viewID); }, Qt::QueuedConnection);
}

} // namespace duzudevi
