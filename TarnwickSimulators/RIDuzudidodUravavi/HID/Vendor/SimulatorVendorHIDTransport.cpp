/*
 * Sends settings to a simulator as vendor-defined HID reports. A caller builds an event with
 * report(), which touches no connection, and passes it to send(), which obtains the shared
 * connection and waits for delivery. After disconnect() the same object can send again.
 */
#include "RIDuzudidodUravavi/HID/Vendor/SimulatorVendorHIDTransport.h"

#include "RIDuzudidodUravavi/HID/Events/SimulatorHIDError.h"
#include "RIDuzudidodUravavi/HID/Vendor/HIDReportSerialization.h"

namespace riduzudidoduravavi {

namespace {

constexpr std::uint16_t vendorUsagePage = 0xFF61;
constexpr std::uint16_t vendorUsage = 0x5B;
const QString reportProvider = QStringLiteral("com.apple.Virtualization.VirtualMachines");

} // namespace

SimulatorVendorHIDTransport::SimulatorVendorHIDTransport(const std::shared_ptr<Simulator>& simulator, DTUHIDConnectionTiming timing)
    : m_connection(sharedDTUHIDConnection(simulator, remotehid::vendorDefinedService, timing))
{
}

IndigoVendorDefinedEvent SimulatorVendorHIDTransport::report(const QString& source, const QString& type, const QString& value)
{
    // The value is placed last, so it is the item that carries the end-of-collection flag.
    const std::optional<QByteArray> data = serializedHIDReportDictionary(
        {{QStringLiteral("provider"), reportProvider}, {QStringLiteral("source"), source}, {QStringLiteral("type"), type}, {QStringLiteral("value"), value}});
    if (!data)
        throw SimulatorHIDError::vendorReportUnserializable(source);
    return IndigoVendorDefinedEvent{vendorUsagePage, vendorUsage, 0, *data};
}

QCoro::Task<> SimulatorVendorHIDTransport::send(IndigoVendorDefinedEvent event, duzudevi::CancellationToken cancellation)
{
    // The local pointer keeps this connection alive through both waits below, even if m_connection
    // lets go of it meanwhile.
    const std::shared_ptr<SimulatorDTUHIDConnection> connection = co_await m_connection.connection(cancellation);
    connection->send(IndigoVendorDefinedEvent::messageType, event);
    // The order matters: the barrier must follow the report to cover it, and the drain's waiting
    // time should start only once the report has left the host.
    co_await connection->channel()->sendBarrier();
    co_await connection->drain(cancellation);
}

QCoro::Task<> SimulatorVendorHIDTransport::disconnect() { co_await m_connection.disconnect(); }

} // namespace riduzudidoduravavi
