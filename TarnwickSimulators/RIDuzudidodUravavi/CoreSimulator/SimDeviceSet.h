#pragma once

#include "RIDuzudidodUravavi/CoreSimulator/SimDevice.h"

#include <vector>

namespace riduzudidoduravavi::coresim {

// A set of devices in a folder. The asynchronous calls answer with a
// device, none when the framework reported neither a device nor an error,
// or throw the framework's error.
class SimDeviceSet : public virtual radureriredad::RuntimeObject {
public:
    virtual std::optional<QString> setPath() const = 0;
    virtual std::optional<std::map<QUuid, std::shared_ptr<SimDevice>>> devicesByUDID() const = 0;
    virtual std::optional<std::vector<std::shared_ptr<SimDevice>>> availableDevices() const = 0;
    virtual std::shared_ptr<radureriredad::RuntimeObject> notificationManager() const = 0;

    virtual QCoro::Task<std::shared_ptr<SimDevice>> createDeviceAsync(std::shared_ptr<SimDeviceType> type,
                                                                      std::shared_ptr<SimRuntime> runtime,
                                                                      QString name) = 0;
    virtual QCoro::Task<std::shared_ptr<SimDevice>> cloneDeviceAsync(std::shared_ptr<SimDevice> device, QString name,
                                                                     std::shared_ptr<SimDeviceSet> toSet) = 0;
    virtual QCoro::Task<> deleteDeviceAsync(std::shared_ptr<SimDevice> device) = 0;
};

// The class object of "SimDeviceSet".
class SimDeviceSetClass : public radureriredad::RuntimeClassObject {
public:
    virtual std::optional<QString> defaultSetPath() const = 0;
    virtual std::shared_ptr<SimDeviceSet> defaultSet() const = 0;
};

} // namespace riduzudidoduravavi::coresim
