#include "StandIn/SimulatorKit/StandInSimulatorKit.h"

#include "RIDuzudidodUravavi/CoreSimulator/CoreSimulatorError.h"
#include "RIDuzudidodUravavi/CoreSimulator/SimDevice.h"
#include "RIDuzudidodUravavi/CoreSimulator/SimDeviceLegacyHIDClient.h"

#include "RADurerirEdad/Frameworks/RuntimeClassRegistry.h"

#include <mutex>

#include <sys/socket.h>
#include <unistd.h>

namespace standin {

namespace {

using riduzudidoduravavi::coresim::CoreSimulatorError;
using riduzudidoduravavi::coresim::SimDevice;

// Carries each message to the device's Indigo port as one datagram, the
// delivery reported at once. The client holds one connection to the port,
// as it would hold the port's send right, so the device takes its messages
// in the order they were sent.
class StandInLegacyHIDClient : public riduzudidoduravavi::coresim::SimDeviceLegacyHIDClient {
public:
    ~StandInLegacyHIDClient() override
    {
        if (m_port >= 0)
            ::close(m_port);
    }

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

    void sendWithMessage(QByteArray message, Completion completion) override { completion(deliver(message)); }

private:
    std::exception_ptr deliver(const QByteArray& message)
    {
        std::scoped_lock lock(m_mutex);
        try {
            if (m_port < 0)
                m_port = m_device->lookup(QString::fromLatin1(StandInSimulatorKit::indigoPort)).descriptor;
        } catch (const CoreSimulatorError& failure) {
            return std::make_exception_ptr(failure);
        }
        if (::send(m_port, message.constData(), std::size_t(message.size()), MSG_NOSIGNAL) == message.size())
            return nullptr;
        // The next message looks the port up again.
        ::close(m_port);
        m_port = -1;
        return std::make_exception_ptr(CoreSimulatorError(0, QStringLiteral("The Indigo port did not take the message")));
    }

    std::shared_ptr<SimDevice> m_device;
    std::mutex m_mutex;
    int m_port = -1;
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
