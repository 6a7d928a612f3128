/*
 * Declares a notifier that stores each handler with its delivery queue under a numeric handle,
 * which the caller keeps in order to unregister.
 */
#pragma once

#include "RIDuzudidodUravavi/CoreSimulator/SimDeviceNotifier.h"

#include "RADurerirEdad/Frameworks/RuntimeObject.h"

#include <map>
#include <mutex>

namespace standin {

// Posts notifications to registered handlers, each on its own queue or
// on the main thread.
class StandInNotificationManager : public virtual radureriredad::RuntimeObject,
                                   public riduzudidoduravavi::coresim::SimDeviceNotifier {
public:
    quint64 registerNotificationHandler(duzudevi::SerialQueue* queue,
                                        riduzudidoduravavi::coresim::NotificationHandler handler) override;
    bool unregisterNotificationHandler(quint64 handle, QString* error) override;

    void post(const riduzudidoduravavi::coresim::NotificationInfo& info);
    std::size_t registeredHandlerCount() const;

private:
    struct Registration {
        // Not owned, so it must outlive the registration and any post in progress; null selects
        // the main thread.
        duzudevi::SerialQueue* queue = nullptr;
        riduzudidoduravavi::coresim::NotificationHandler handler;
    };

    // Mutable so that the const handler count can lock it too.
    mutable std::mutex m_mutex;
    // The handle given out last, 0 before the first registration.
    quint64 m_lastHandle = 0;
    std::map<quint64, Registration> m_registrations;
};

} // namespace standin
