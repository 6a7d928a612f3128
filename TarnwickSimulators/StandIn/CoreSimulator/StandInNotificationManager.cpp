/*
 * Keeps handlers under increasing handles and passes each posted notification to all those
 * registered at that moment. post() only schedules the calls, on the handler's queue or the main
 * thread's event loop, and returns without waiting for them. One mutex guards the registrations
 * and the last handle.
 */
#include "StandIn/CoreSimulator/StandInNotificationManager.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace standin {

quint64 StandInNotificationManager::registerNotificationHandler(duzudevi::SerialQueue* queue,
                                                                riduzudidoduravavi::coresim::NotificationHandler handler)
{
    std::scoped_lock lock(m_mutex);
    // Counting up before use makes 1 the first handle, and an erased handle is not given out
    // again.
    m_registrations[++m_lastHandle] = Registration{queue, std::move(handler)};
    return m_lastHandle;
}

bool StandInNotificationManager::unregisterNotificationHandler(quint64 handle, QString* error)
{
    std::scoped_lock lock(m_mutex);
    // A handle that is unknown or already removed gives false; the error text is optional.
    if (m_registrations.erase(handle) == 0) {
        if (error)
            *error = QStringLiteral("No handler is registered under %1").arg(handle);
        return false;
    }
    return true;
}

std::size_t StandInNotificationManager::registeredHandlerCount() const
{
    std::scoped_lock lock(m_mutex);
    return m_registrations.size();
}

void StandInNotificationManager::post(const riduzudidoduravavi::coresim::NotificationInfo& info)
{
    // Handlers are copied under the lock and scheduled after its release, so scheduling never
    // holds up registration. A handler unregistered after the copy may still be called once more.
    std::vector<Registration> receivers;
    {
        std::scoped_lock lock(m_mutex);
        for (const auto& [handle, registration] : m_registrations)
            receivers.push_back(registration);
    }
    for (const Registration& receiver : receivers) {
        auto deliver = [handler = receiver.handler, info] { handler(info); };
        if (receiver.queue)
            receiver.queue->async(deliver);
        else
            QMetaObject::invokeMethod(QCoreApplication::instance(), deliver, Qt::QueuedConnection);
    }
}

} // namespace standin
