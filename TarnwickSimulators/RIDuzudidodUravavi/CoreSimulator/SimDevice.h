#pragma once

#include "RIDuzudidodUravavi/CoreSimulator/SimDeviceBootInfo.h"
#include "RIDuzudidodUravavi/CoreSimulator/ServicePort.h"
#include "RIDuzudidodUravavi/CoreSimulator/SimRuntime.h"

#include "RADurerirEdad/Subprocess/SubprocessLauncher.h"

#include "Foundation/SerialQueue.h"

#include <QCoroTask>
#include <QUrl>
#include <QUuid>
#include <QVariantMap>
#include <functional>
#include <map>
#include <memory>

namespace riduzudidoduravavi::coresim {

class SimDeviceSet;
class SimDeviceIOClient;

// A Darwin-notification observer's registration; invalidating it ends the observation.
class SimDarwinNotificationToken {
public:
    virtual ~SimDarwinNotificationToken() = default;
    virtual void invalidate() = 0;
};

// The end of a registration: a token, or an error, or (a faulty framework) neither.
using SimDarwinNotificationCompletion =
    std::function<void(std::shared_ptr<SimDarwinNotificationToken> token, std::exception_ptr error)>;

// The options of a boot request: "persist" and "env".
struct SimDeviceBootOptions {
    bool persist = true;
    std::map<QString, QString> environment;

    bool operator==(const SimDeviceBootOptions&) const = default;
};

// One simulator device of the framework. The asynchronous calls end with
// the framework's error thrown.
class SimDevice : public virtual radureriredad::RuntimeObject {
public:
    virtual QUuid UDID() const = 0;
    virtual QString name() const = 0;
    // The device-state number.
    virtual quint64 state() const = 0;
    virtual bool available() const = 0;
    virtual std::shared_ptr<SimDeviceType> deviceType() const = 0;
    virtual std::shared_ptr<SimRuntime> runtime() const = 0;
    virtual std::optional<QString> dataPath() const = 0;
    virtual std::shared_ptr<SimDeviceSet> deviceSet() const = 0;
    virtual std::shared_ptr<radureriredad::RuntimeObject> notificationManager() const = 0;
    virtual std::shared_ptr<SimDeviceBootInfo> bootStatus() const = 0;

    virtual QCoro::Task<> bootAsync(SimDeviceBootOptions options) = 0;
    virtual QCoro::Task<> shutdownAsync() = 0;
    virtual QCoro::Task<> eraseContentsAndSettingsAsync() = 0;
    // False, with the framework's error, when the URL could not be opened.
    virtual bool openURL(const QUrl& url, std::exception_ptr* error) = 0;
    // False, with the framework's error, when the notification could not be posted inside the device.
    virtual bool postDarwinNotification(const QString& name, std::exception_ptr* error) = 0;
    // The port of a named service in the device's bootstrap namespace, its
    // socket owned by the caller; throws CoreSimulatorError (code 405 when
    // the runtime does not vend it).
    virtual ServicePort lookup(const QString& serviceName) = 0;
    // The IO client of a booted device (its display ports), none otherwise.
    virtual std::shared_ptr<SimDeviceIOClient> io() const = 0;
    // How the device prints in messages.
    virtual QString description() const = 0;

    // The calls of the in-simulator commands. Each synchronous one answers
    // false (or none) and sets the framework's error when it fails; a device
    // that does not offer a call fails it with a CoreSimulatorError.
    virtual bool isAvailable(std::exception_ptr* error);
    virtual bool installApplication(const QUrl& bundle, const QVariantMap& options, std::exception_ptr* error);
    virtual bool applicationIsInstalled(const QString& bundleIdentifier, std::exception_ptr* error);
    // A dictionary of text keys; "DataContainer" and "GroupContainers" hold file URLs.
    virtual std::optional<QVariantMap> propertiesOfApplication(const QString& bundleIdentifier,
                                                               std::exception_ptr* error);
    // Bundle identifier to property dictionary.
    virtual std::optional<QVariantMap> installedApps(std::exception_ptr* error);
    virtual bool uninstallApplication(const QString& bundleIdentifier, const QVariantMap& options,
                                      std::exception_ptr* error);
    virtual bool terminateApplication(const QString& bundleIdentifier, std::exception_ptr* error);
    // Options: "arguments", "environment", "wait_for_debugger", "stdout",
    // "stderr"; output paths relative to the data folder. Returns the pid.
    virtual QCoro::Task<qint32> launchApplicationAsync(QString bundleIdentifier, QVariantMap options);
    // Starts a process inside the device from a path of its runtime, with
    // the options "arguments" (the path first), "environment", "stdout" and
    // "stderr" (descriptors) and "standalone"; the event carries its wait
    // status once it has ended. Throws the spawn service's refusal.
    virtual radureriredad::LaunchedProcess spawn(const QString& path, const QVariantMap& options);
    virtual bool addMedia(const QList<QUrl>& files, std::exception_ptr* error);
    virtual bool setLocation(double latitude, double longitude, std::exception_ptr* error);

    // Whether the device answers "observeDarwinNotification:onQueue:handler:completionHandler:".
    virtual bool answersDarwinNotificationObservation() const { return false; }
    // Calls the handler on the queue once per notification of that name in
    // the simulated system, and the completion once.
    virtual void observeDarwinNotification(const QString& name, std::shared_ptr<duzudevi::SerialQueue> queue,
                                           std::function<void()> handler, SimDarwinNotificationCompletion completion);
    // Whether the device answers "darwinNotificationGetState:name:error:".
    virtual bool answersDarwinNotificationState() const { return false; }
    virtual std::optional<quint64> darwinNotificationState(const QString& name, std::exception_ptr* error);
};

} // namespace riduzudidoduravavi::coresim
