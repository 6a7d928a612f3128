#pragma once

#include "RADurerirEdad/Frameworks/RuntimeObject.h"

#include "Foundation/SerialQueue.h"

#include <QByteArray>

#include <exception>
#include <functional>
#include <memory>

namespace riduzudidoduravavi::coresim {

// SimulatorKit's legacy HID client of one device: it carries Indigo
// messages to the simulator and reports each delivery on the given queue,
// with the delivery's error or none.
class SimDeviceLegacyHIDClient : public virtual radureriredad::RuntimeObject {
public:
    using Completion = std::function<void(std::exception_ptr)>;

    virtual void sendWithMessage(QByteArray message, std::shared_ptr<duzudevi::SerialQueue> completionQueue, Completion completion) = 0;
};

} // namespace riduzudidoduravavi::coresim
