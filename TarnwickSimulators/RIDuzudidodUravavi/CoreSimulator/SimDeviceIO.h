#pragma once

#include "RADurerirEdad/Frameworks/RuntimeObject.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace riduzudidoduravavi::coresim {

// One IO port of a booted device; its descriptor is the object behind it
// (a display renderable, a screen adapter, or something else).
class SimDeviceIOPortInterface : public virtual radureriredad::RuntimeObject {
public:
    virtual std::shared_ptr<radureriredad::RuntimeObject> descriptor() const = 0;
    virtual QString description() const = 0;
};

// The IO client of a booted device: its ports, none when it offers none.
class SimDeviceIOClient : public virtual radureriredad::RuntimeObject {
public:
    virtual std::optional<std::vector<std::shared_ptr<SimDeviceIOPortInterface>>> ioPorts() const = 0;
    virtual QString description() const = 0;
};

} // namespace riduzudidoduravavi::coresim
