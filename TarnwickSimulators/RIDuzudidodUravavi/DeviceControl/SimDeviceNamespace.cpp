/*
 * Turns a service name into a host-side XPC connection to a service inside a simulator, and waits
 * for a boot to end. A lookup resolves its private functions first, then asks the device for a
 * port, and makes an endpoint and a connection from it. State and ports both come from the shared
 * device access, while the queue serves only the boot poll.
 */
#include "RIDuzudidodUravavi/DeviceControl/SimDeviceNamespace.h"

#include "RIDuzudidodUravavi/DeviceControl/SimulatorXPCConnectionError.h"
#include "RIDuzudidodUravavi/XPC/XPCSymbolTable.h"

#include "RADurerirEdad/Async/PollUntilTrue.h"

namespace riduzudidoduravavi {

SimDeviceNamespace::SimDeviceNamespace(std::shared_ptr<const SimulatorDeviceAccess> device, std::shared_ptr<duzudevi::SerialQueue> queue)
    : m_device(std::move(device))
    , m_queue(std::move(queue))
{
}

QString SimDeviceNamespace::simulatorState() const
{
    return m_device->stateString();
}

XPCObject SimDeviceNamespace::lookup(const QString& service) const
{
    const std::optional<XPCSymbolTable> table = XPCSymbolTable::open();
    if (!table)
        throw SimulatorXPCConnectionError::symbolsUnavailable();
    const XPCSymbolTable::Symbol endpointSymbol = table->lookup(XPCSymbolTable::endpointCreatorName);
    const XPCSymbolTable::Symbol connectionSymbol = table->lookup(XPCSymbolTable::connectionCreatorName);
    const XPCSymbolTable::Symbol enablerSymbol = table->lookup(XPCSymbolTable::simToHostEnablerName);
    const auto* createEndpoint = std::get_if<XPCSymbolTable::EndpointCreator>(&endpointSymbol);
    const auto* createConnection = std::get_if<XPCSymbolTable::ConnectionCreator>(&connectionSymbol);
    const auto* enableSimToHost = std::get_if<XPCSymbolTable::SimToHostEnabler>(&enablerSymbol);
    // All three functions are required before the device is asked for a port, so a host that lacks
    // one fails as symbolsUnavailable whatever the service.
    if (!createEndpoint || !createConnection || !enableSimToHost)
        throw SimulatorXPCConnectionError::symbolsUnavailable();

    const std::variant<coresim::ServicePort, std::optional<coresim::CoreSimulatorError>> port = m_device->lookUpPort(service);
    // The refusal may itself be an empty optional; it is passed on as it is, and the lookup still
    // counts as failed.
    if (const auto* refusal = std::get_if<std::optional<coresim::CoreSimulatorError>>(&port))
        throw SimulatorXPCConnectionError::lookupFailed(service, *refusal);

    const XPCObject endpoint = (*createEndpoint)(std::get<coresim::ServicePort>(port), 0, 0);
    // Both creators can hand back nothing or an object of another type, so each result is checked
    // before the next step uses it.
    if (!endpoint.exists() || endpoint.type() != XPCType::endpoint)
        throw SimulatorXPCConnectionError::connectionFailed();
    const XPCObject connection = (*createConnection)(endpoint);
    if (!connection.exists() || connection.type() != XPCType::connection)
        throw SimulatorXPCConnectionError::connectionFailed();
    (*enableSimToHost)(connection);
    // The connection is not resumed here; whoever receives it must set its handler and resume it.
    return connection;
}

QCoro::Task<> SimDeviceNamespace::bootFinished(duzudevi::CancellationToken cancellation) const
{
    const std::shared_ptr<const SimulatorDeviceAccess> device = m_device;
    // The lambda holds the device itself and not this object. Any state but "Booting" ends the
    // wait, so a simulator that shut down instead also counts as finished, and a caller that needs
    // it booted must check the state afterwards.
    std::function<bool()> leftBooting = [device] { return device->stateString() != QLatin1String("Booting"); };
    co_await radureriredad::pollUntilTrue(m_queue.get(), 0.1, std::nullopt, std::move(leftBooting), std::move(cancellation));
}

} // namespace riduzudidoduravavi
