#pragma once

#include "StandIn/CoreSimulator/StandInDisplay.h"
#include "StandIn/CoreSimulator/StandInGuestProcess.h"
#include "StandIn/CoreSimulator/StandInNotificationManager.h"
#include "StandIn/CoreSimulator/StandInScreen.h"
#include "StandIn/DeviceSets/DeviceCatalog.h"
#include "StandIn/DeviceSets/DeviceSetFolder.h"

#include "RIDuzudidodUravavi/CoreSimulator/SimDevice.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace standin {

class StandInDeviceSet;

// A device of a stand-in set. Its name and state live in its device.json,
// so other processes see them; booting starts its display, home program
// and guest services, shutting down ends them, and every state change is
// posted.
class StandInDevice : public riduzudidoduravavi::coresim::SimDevice,
                      public std::enable_shared_from_this<StandInDevice> {
public:
    StandInDevice(QUuid udid, std::weak_ptr<StandInDeviceSet> set);

    QUuid UDID() const override { return m_udid; }
    QString name() const override;
    quint64 state() const override;
    bool available() const override;
    std::shared_ptr<riduzudidoduravavi::coresim::SimDeviceType> deviceType() const override;
    std::shared_ptr<riduzudidoduravavi::coresim::SimRuntime> runtime() const override;
    std::optional<QString> dataPath() const override;
    std::shared_ptr<riduzudidoduravavi::coresim::SimDeviceSet> deviceSet() const override;
    std::shared_ptr<radureriredad::RuntimeObject> notificationManager() const override { return m_notifications; }
    std::shared_ptr<riduzudidoduravavi::coresim::SimDeviceBootInfo> bootStatus() const override;

    QCoro::Task<> bootAsync(riduzudidoduravavi::coresim::SimDeviceBootOptions options) override;
    QCoro::Task<> shutdownAsync() override;
    QCoro::Task<> eraseContentsAndSettingsAsync() override;
    bool openURL(const QUrl& url, std::exception_ptr* error) override;
    // Hands the name to the guests' notification center port.
    bool postDarwinNotification(const QString& name, std::exception_ptr* error) override;
    int lookup(const QString& serviceName) override;
    std::shared_ptr<riduzudidoduravavi::coresim::SimDeviceIOClient> io() const override;
    QString description() const override;

    // The display of a booted device.
    std::optional<StandInDisplayInfo> displayInfo() const;
    const StandInDisplay* display() const { return m_display.get(); }
    // The guest services of a booted device.
    const StandInGuestProcess* guests() const { return m_guests.get(); }
    // The options of the last boot.
    std::optional<riduzudidoduravavi::coresim::SimDeviceBootOptions> lastBootOptions() const;
    // Reports this boot status while booted, in place of finished.
    void holdBootStatus(std::optional<quint64> status) { m_heldBootStatus = status; }
    // Opening URLs fails this many times before it works again.
    void failNextOpenURLs(int count) { m_openURLFailures = count; }
    // Changes the state as another process would, and posts it.
    void changeState(quint64 state);

private:
    QString udidText() const;
    std::optional<simulatordevicesets::DeviceRecord> record() const;
    std::shared_ptr<StandInDeviceSet> owningSet() const;
    // The next boot makes a new frame source, so its surface is asked for anew.
    void forgetScreen();

    QUuid m_udid;
    std::weak_ptr<StandInDeviceSet> m_set;
    std::shared_ptr<StandInNotificationManager> m_notifications = std::make_shared<StandInNotificationManager>();
    std::unique_ptr<StandInDisplay> m_display;
    std::unique_ptr<StandInGuestProcess> m_guests;
    std::optional<riduzudidoduravavi::coresim::SimDeviceBootOptions> m_lastBootOptions;
    std::atomic_int m_openURLFailures = 0;
    std::optional<quint64> m_heldBootStatus;
    mutable std::mutex m_ioLock;
    mutable std::shared_ptr<StandInIOClient> m_io;
};

} // namespace standin
