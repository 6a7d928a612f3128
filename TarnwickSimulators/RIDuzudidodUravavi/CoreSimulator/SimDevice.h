#pragma once

#include "RIDuzudidodUravavi/CoreSimulator/SimDeviceBootInfo.h"
#include "RIDuzudidodUravavi/CoreSimulator/SimRuntime.h"

#include <QCoroTask>
#include <QUrl>
#include <QUuid>
#include <map>
#include <memory>

namespace riduzudidoduravavi::coresim {

class SimDeviceSet;
class SimDeviceIOClient;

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
    // A connected socket to a named service in the device's bootstrap
    // namespace, owned by the caller; throws CoreSimulatorError (code 405
    // when the runtime does not vend it).
    virtual int lookup(const QString& serviceName) = 0;
    // The IO client of a booted device (its display ports), none otherwise.
    virtual std::shared_ptr<SimDeviceIOClient> io() const = 0;
    // How the device prints in messages.
    virtual QString description() const = 0;
};

} // namespace riduzudidoduravavi::coresim
