#pragma once

#include "StandIn/CoreSimulator/StandInNotificationManager.h"
#include "StandIn/DeviceSets/DeviceCatalog.h"
#include "StandIn/DeviceSets/DeviceSetFolder.h"

#include "RIDuzudidodUravavi/CoreSimulator/SimDeviceSet.h"

#include <map>
#include <mutex>

namespace standin {

class StandInDevice;

// A stand-in device set over a folder of device files. One object per
// device stays while the file does; devices of runtimes that are missing
// or unavailable are not available.
class StandInDeviceSet : public riduzudidoduravavi::coresim::SimDeviceSet,
                         public std::enable_shared_from_this<StandInDeviceSet> {
public:
    StandInDeviceSet(QString path, std::shared_ptr<const simulatordevicesets::DeviceCatalog> catalog);

    std::optional<QString> setPath() const override { return m_folder.path(); }
    std::optional<std::map<QUuid, std::shared_ptr<riduzudidoduravavi::coresim::SimDevice>>> devicesByUDID() const override;
    std::optional<std::vector<std::shared_ptr<riduzudidoduravavi::coresim::SimDevice>>> availableDevices() const override;
    std::shared_ptr<radureriredad::RuntimeObject> notificationManager() const override { return m_notifications; }

    QCoro::Task<std::shared_ptr<riduzudidoduravavi::coresim::SimDevice>> createDeviceAsync(
        std::shared_ptr<riduzudidoduravavi::coresim::SimDeviceType> type,
        std::shared_ptr<riduzudidoduravavi::coresim::SimRuntime> runtime, QString name) override;
    QCoro::Task<std::shared_ptr<riduzudidoduravavi::coresim::SimDevice>> cloneDeviceAsync(
        std::shared_ptr<riduzudidoduravavi::coresim::SimDevice> device, QString name,
        std::shared_ptr<riduzudidoduravavi::coresim::SimDeviceSet> toSet) override;
    QCoro::Task<> deleteDeviceAsync(std::shared_ptr<riduzudidoduravavi::coresim::SimDevice> device) override;

    const simulatordevicesets::DeviceSetFolder& folder() const { return m_folder; }
    const simulatordevicesets::DeviceCatalog& catalog() const { return *m_catalog; }
    std::shared_ptr<StandInDevice> standInDevice(const QUuid& udid) const;
    // Posts a state change on the set's manager and the device's own.
    void postStateChange(const std::shared_ptr<StandInDevice>& device, quint64 state);
    std::shared_ptr<StandInNotificationManager> notifications() const { return m_notifications; }

    // What the framework may do that a test wants to see: answer a creation
    // or clone with nothing, keep a deleted device listed.
    struct Script {
        bool creationAnswersNothing = false;
        bool cloneAnswersNothing = false;
        bool deletionKeepsDevice = false;
    };
    Script& script() { return m_script; }

private:
    std::vector<std::shared_ptr<StandInDevice>> currentDevices() const;

    simulatordevicesets::DeviceSetFolder m_folder;
    std::shared_ptr<const simulatordevicesets::DeviceCatalog> m_catalog;
    std::shared_ptr<StandInNotificationManager> m_notifications = std::make_shared<StandInNotificationManager>();
    mutable std::mutex m_mutex;
    mutable std::map<QUuid, std::shared_ptr<StandInDevice>> m_devices;
    Script m_script;
};

} // namespace standin
