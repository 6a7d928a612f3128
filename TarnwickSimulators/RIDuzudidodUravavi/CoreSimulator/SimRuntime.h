/*
 * Declares the abstract runtime that SimDevice::runtime() returns and
 * SimDeviceSet::createDeviceAsync takes together with a device type.
 */
#pragma once

#include "RIDuzudidodUravavi/CoreSimulator/SimDeviceType.h"

namespace riduzudidoduravavi::coresim {

// An operating-system runtime of the simulator framework.
class SimRuntime : public virtual radureriredad::RuntimeObject {
public:
    // Each text property may be absent, so callers must check it before use.
    virtual std::optional<QString> identifier() const = 0;
    virtual std::optional<QString> name() const = 0;
    virtual std::optional<QString> versionString() const = 0;
    virtual std::optional<QString> buildVersionString() const = 0;
    virtual bool available() const = 0;
    virtual std::optional<QString> root() const = 0;
    virtual bool supportsDeviceType(const SimDeviceType& deviceType) const = 0;
};

} // namespace riduzudidoduravavi::coresim
