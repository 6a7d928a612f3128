#pragma once

#include "StandIn/CoreSimulator/StandInApplications.h"
#include "StandIn/CoreSimulator/StandInDarwinNotifications.h"
#include "StandIn/CoreSimulator/StandInDisplay.h"
#include "StandIn/CoreSimulator/StandInGuestProcess.h"
#include "StandIn/CoreSimulator/StandInNotificationManager.h"
#include "StandIn/CoreSimulator/StandInScreen.h"
#include "StandIn/DeviceSets/DeviceCatalog.h"
#include "StandIn/DeviceSets/DeviceSetFolder.h"

#include "RIDuzudidodUravavi/CoreSimulator/SimDevice.h"

#include <atomic>
#include <deque>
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
    riduzudidoduravavi::coresim::ServicePort lookup(const QString& serviceName) override;
    std::shared_ptr<riduzudidoduravavi::coresim::SimDeviceIOClient> io() const override;
    QString description() const override;

    bool installApplication(const QUrl& bundle, const QVariantMap& options, std::exception_ptr* error) override;
    bool applicationIsInstalled(const QString& bundleIdentifier, std::exception_ptr* error) override;
    std::optional<QVariantMap> propertiesOfApplication(const QString& bundleIdentifier,
                                                       std::exception_ptr* error) override;
    std::optional<QVariantMap> installedApps(std::exception_ptr* error) override;
    bool uninstallApplication(const QString& bundleIdentifier, const QVariantMap& options,
                              std::exception_ptr* error) override;
    bool terminateApplication(const QString& bundleIdentifier, std::exception_ptr* error) override;
    QCoro::Task<qint32> launchApplicationAsync(QString bundleIdentifier, QVariantMap options) override;
    // Runs the host program the catalog maps the runtime path to.
    radureriredad::LaunchedProcess spawn(const QString& path, const QVariantMap& options) override;
    bool addMedia(const QList<QUrl>& files, std::exception_ptr* error) override;
    bool setLocation(double latitude, double longitude, std::exception_ptr* error) override;
    bool answersDarwinNotificationObservation() const override { return m_answersDarwinNotifications; }
    void observeDarwinNotification(const QString& name, std::shared_ptr<duzudevi::SerialQueue> queue,
                                   std::function<void()> handler,
                                   riduzudidoduravavi::coresim::SimDarwinNotificationCompletion completion) override;
    bool answersDarwinNotificationState() const override { return m_answersDarwinNotifications; }
    std::optional<quint64> darwinNotificationState(const QString& name, std::exception_ptr* error) override;

    // The device's simulated Darwin notifications, which tests post and script.
    StandInDarwinNotifications& darwinNotifications() { return *m_darwinNotifications; }
    // A device of a framework without the Darwin-notification calls.
    void answerDarwinNotifications(bool answers) { m_answersDarwinNotifications = answers; }

    // The device's applications, for tests that record system apps.
    StandInApplications applications() const;
    // The next installs fail with these framework error texts, in order.
    void failNextInstalls(QStringList descriptions);
    // What was asked of the device, in order.
    std::vector<QVariantMap> spawnRequests() const;
    std::vector<QVariantMap> launchRequests() const;
    std::vector<QList<QUrl>> mediaAdditions() const;
    std::vector<std::pair<double, double>> locations() const;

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
    StandInProcessPlace processPlace() const;
    bool refuseUnlessBooted(const QString& operation, std::exception_ptr* error) const;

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
    std::shared_ptr<StandInDarwinNotifications> m_darwinNotifications = std::make_shared<StandInDarwinNotifications>();
    std::atomic_bool m_answersDarwinNotifications = true;
    mutable std::mutex m_requestsMutex;
    std::deque<QString> m_installFailures;
    std::vector<QVariantMap> m_spawnRequests;
    std::vector<QVariantMap> m_launchRequests;
    std::vector<QList<QUrl>> m_mediaAdditions;
    std::vector<std::pair<double, double>> m_locations;
};

} // namespace standin
