#pragma once

#include "RADurerirEdad/Frameworks/RuntimeObject.h"

#include <QByteArray>

#include <exception>
#include <functional>
#include <memory>

namespace riduzudidoduravavi::coresim {

class SimDevice;

// SimulatorKit's legacy HID client of one device: it carries Indigo
// messages to the simulator and reports each delivery, with its error or
// none, on a thread of its choosing.
class SimDeviceLegacyHIDClient : public virtual radureriredad::RuntimeObject {
public:
    using Completion = std::function<void(std::exception_ptr)>;

    // False, with the framework's error, when the client cannot serve the device.
    virtual bool initWithDevice(std::shared_ptr<SimDevice> device, std::exception_ptr* error) = 0;
    virtual void sendWithMessage(QByteArray message, Completion completion) = 0;
};

} // namespace riduzudidoduravavi::coresim
