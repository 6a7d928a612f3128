#include "StandIn/SimulatorKit/StandInSimulatorKit.h"

#include "RIDuzudidodUravavi/CoreSimulator/CoreSimulatorError.h"
#include "RIDuzudidodUravavi/CoreSimulator/SimDevice.h"
#include "RIDuzudidodUravavi/CoreSimulator/SimDeviceLegacyHIDClient.h"

#include "RADurerirEdad/Frameworks/RuntimeClassRegistry.h"

#include <sys/socket.h>
#include <unistd.h>

namespace standin {

namespace {

using riduzudidoduravavi::coresim::CoreSimulatorError;
using riduzudidoduravavi::coresim::SimDevice;

// Carries each message to the device's Indigo port as one datagram, the
// delivery reported at once.
class StandInLegacyHIDClient : public riduzudidoduravavi::coresim::SimDeviceLegacyHIDClient {
public:
    bool initWithDevice(std::shared_ptr<SimDevice> device, std::exception_ptr* error) override
    {
        if (!device) {
            if (error)
                *error = std::make_exception_ptr(CoreSimulatorError(0, QStringLiteral("No device to serve")));
            return false;
        }
        m_device = std::move(device);
        return true;
    }

    void sendWithMessage(QByteArray message, Completion completion) override
    {
        try {
            const int port = m_device->lookup(QString::fromLatin1(StandInSimulatorKit::indigoPort));
            const bool sent = ::send(port, message.constData(), std::size_t(message.size()), MSG_NOSIGNAL) == message.size();
            ::close(port);
            completion(sent ? nullptr : std::make_exception_ptr(CoreSimulatorError(0, QStringLiteral("The Indigo port did not take the message"))));
        } catch (const CoreSimulatorError& failure) {
            completion(std::make_exception_ptr(failure));
        }
    }

private:
    std::shared_ptr<SimDevice> m_device;
};

class StandInLegacyHIDClientClass : public radureriredad::RuntimeClassObject {
public:
    std::shared_ptr<radureriredad::RuntimeObject> allocateInstance() const override { return std::make_shared<StandInLegacyHIDClient>(); }
};

} // namespace

void StandInSimulatorKit::install(const QString& bundlePath)
{
    radureriredad::RuntimeClassRegistry::registerClasses(bundlePath, [](radureriredad::RuntimeClassRegistrar& registrar) {
        registrar.registerClass(QStringLiteral("SimulatorKit.SimDeviceLegacyHIDClient"), std::make_shared<StandInLegacyHIDClientClass>());
    });
}

} // namespace standin
