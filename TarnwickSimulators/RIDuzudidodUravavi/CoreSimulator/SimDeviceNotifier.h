#pragma once

#include "Foundation/SerialQueue.h"

#include <QString>
#include <any>
#include <functional>
#include <map>

namespace riduzudidoduravavi::coresim {

// One notification: "notification" (text), and for "device_state"
// "new_state" (a number) and "device" (the SimDevice).
using NotificationInfo = std::map<QString, std::any>;
using NotificationHandler = std::function<void(const NotificationInfo&)>;

// What posts notifications: a device's or a device set's notification
// manager. A handler runs on the given queue, or on the main thread when
// none is given.
class SimDeviceNotifier {
public:
    virtual ~SimDeviceNotifier() = default;
    virtual quint64 registerNotificationHandler(duzudevi::SerialQueue* queue, NotificationHandler handler) = 0;
    // False, with the reason, when the handle is not registered.
    virtual bool unregisterNotificationHandler(quint64 handle, QString* error) = 0;
};

} // namespace riduzudidoduravavi::coresim
