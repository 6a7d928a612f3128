#pragma once

#include "RIDuzudidodUravavi/CoreSimulator/SimDeviceSet.h"

namespace riduzudidoduravavi::coresim {

// The framework's context for a developer folder.
class SimServiceContext : public virtual radureriredad::RuntimeObject {
public:
    // Lists of SimDeviceType and SimRuntime objects, as the framework hands them.
    virtual std::optional<std::vector<std::shared_ptr<radureriredad::RuntimeObject>>> supportedDeviceTypes() const = 0;
    virtual std::optional<std::vector<std::shared_ptr<radureriredad::RuntimeObject>>> supportedRuntimes() const = 0;
    // None, with the reason when the framework gave one, on failure.
    virtual std::shared_ptr<SimDeviceSet> defaultDeviceSet(std::optional<QString>* error) = 0;
    virtual std::shared_ptr<SimDeviceSet> deviceSetWithPath(const QString& path, std::optional<QString>* error) = 0;
};

// The class object of "SimServiceContext".
class SimServiceContextClass : public radureriredad::RuntimeClassObject {
public:
    virtual std::shared_ptr<SimServiceContext> sharedServiceContextForDeveloperDir(const QString& developerDirectory,
                                                                                  std::optional<QString>* error) = 0;
};

} // namespace riduzudidoduravavi::coresim
