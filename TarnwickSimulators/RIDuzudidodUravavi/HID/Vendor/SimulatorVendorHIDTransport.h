#pragma once

#include "RIDuzudidodUravavi/HID/RemoteHID/SharedDTUHIDConnection.h"

#include <memory>

namespace riduzudidoduravavi {

// Named settings of the simulator's own controls (the orientation picker)
// as vendor-defined HID reports, on a dtuhidd connection of their own opened
// by the first send and kept for later ones. Used from one thread.
class SimulatorVendorHIDTransport {
public:
    SimulatorVendorHIDTransport(const std::shared_ptr<Simulator>& simulator, DTUHIDConnectionTiming timing = {});

    // The report of a setting; throws vendorReportUnserializable when its dictionary cannot be written.
    static IndigoVendorDefinedEvent report(const QString& source, const QString& type, const QString& value);

    // Sends the report, waits until it left the host and gives the daemon time to take it in.
    QCoro::Task<> send(IndigoVendorDefinedEvent event, duzudevi::CancellationToken cancellation);
    // Closes the connection; the next send opens a new one. Never fails.
    QCoro::Task<> disconnect();

private:
    SharedDTUHIDConnection m_connection;
};

} // namespace riduzudidoduravavi
