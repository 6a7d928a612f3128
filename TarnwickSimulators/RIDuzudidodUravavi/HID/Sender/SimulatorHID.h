#pragma once

#include "RIDuzudidodUravavi/HID/Crown/SimulatorCrownHIDTransport.h"
#include "RIDuzudidodUravavi/HID/Operations/SimulatorHIDDelivery.h"
#include "RIDuzudidodUravavi/HID/Operations/SimulatorHIDDisplays.h"
#include "RIDuzudidodUravavi/HID/Operations/SimulatorHIDOperationLease.h"
#include "RIDuzudidodUravavi/HID/Sender/SimulatorHIDTransport.h"

#include "RADurerirEdad/Logging/ControlCoreLogger.h"

#include <memory>

namespace riduzudidoduravavi {

class SimulatorHIDOperation;

// Whether a send waits for the HID daemon to take in what it sent, or leaves that to the close.
enum class SimulatorHIDDrain { perEvent, onClose };

// The way every HID event reaches one simulator. A send holds the
// simulator's operation lease from start to end, so sends (and the close) of
// one simulator never interleave; after a failure it releases whatever is
// still held down and reports both failures together.
class SimulatorHID : public std::enable_shared_from_this<SimulatorHID> {
public:
    SimulatorHID(SimulatorHIDTransport transport, std::shared_ptr<SimulatorCrownHIDTransport> crown, std::shared_ptr<SimulatorHIDOperationLease> lease,
                 std::shared_ptr<SimulatorHIDDisplays> displays, SimulatorHIDEventLogging logging);

    // The session's way to open a simulator's HID (see SimulatorHIDSession).
    static QCoro::Task<std::shared_ptr<SimulatorHID>> open(std::shared_ptr<Simulator> simulator, std::optional<SimulatorHIDTransportType> transport,
                                                           duzudevi::CancellationToken cancellation, DTUHIDConnectionTiming timing = {});

    // Touches go to the display the selection names; a send whose display
    // changes under it fails once its held contacts are released.
    QCoro::Task<> send(SimulatorHIDEvent event, radureriredad::LoggerPointer logger, SimulatorHIDDrain drain, radureriredad::DisplaySelection display,
                       duzudevi::CancellationToken cancellation);
    // Gives the HID daemon time to take in what was sent on the digitizer and crown connections.
    QCoro::Task<> drain(duzudevi::CancellationToken cancellation);
    // After every earlier send: drains and closes the transports. False when
    // cancelled before it held the lease (nothing was closed). Never fails.
    QCoro::Task<bool> close(duzudevi::CancellationToken cancellation);

    const SimulatorHIDTransport& transport() const { return m_transport; }
    const std::shared_ptr<SimulatorCrownHIDTransport>& crown() const { return m_crown; }
    const std::shared_ptr<SimulatorHIDOperationLease>& operationLease() const { return m_lease; }
    SimulatorHIDEventLogging logging() const { return m_logging; }
    QString description() const { return QStringLiteral("SimulatorKit HID"); }

    // Logs and carries one primitive event (the operation's sink).
    QCoro::Task<> dispatch(SimulatorHIDEvent event, OptionalHIDRoute route, radureriredad::LoggerPointer logger, duzudevi::CancellationToken cancellation);

private:
    QCoro::Task<> runOperation(std::shared_ptr<SimulatorHIDOperation> operation, SimulatorHIDEvent event, radureriredad::LoggerPointer logger,
                               bool flushPerEvent, duzudevi::CancellationToken cancellation);
    // Waits until the Indigo client has confirmed what was handed to it; at once without an Indigo part.
    QCoro::Task<> acknowledgedByIndigo();
    void logClamped(const radureriredad::LoggerPointer& logger, const SimulatorHIDDelivery& delivery) const;

    const SimulatorHIDTransport m_transport;
    const std::shared_ptr<SimulatorCrownHIDTransport> m_crown;
    const std::shared_ptr<SimulatorHIDOperationLease> m_lease;
    const std::shared_ptr<SimulatorHIDDisplays> m_displays;
    const SimulatorHIDEventLogging m_logging;
};

} // namespace riduzudidoduravavi
