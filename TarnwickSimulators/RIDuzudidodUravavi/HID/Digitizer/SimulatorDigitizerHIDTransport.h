#pragma once

#include "RIDuzudidodUravavi/HID/Digitizer/DigitizerContactTracker.h"
#include "RIDuzudidodUravavi/HID/RemoteHID/SimulatorDTUHIDConnection.h"
#include "RIDuzudidodUravavi/HID/Sender/SimulatorHIDPrimitives.h"

#include "RADurerirEdad/Targets/DeviceType.h"

#include <QSizeF>

#include <memory>

namespace riduzudidoduravavi {

class Simulator;

// Touches, buttons, keys, remote buttons and the watch side button as
// remote-HID messages on the HID daemon's digitizer connection. Touch points
// become fractions of the unrotated display; a display chosen among several
// is named by its digitizer target. Used from one thread: every call updates
// its contact before its one wait, so calls never interleave on it.
class SimulatorDigitizerHIDTransport : public SimulatorHIDPrimitives {
public:
    struct Screen {
        QSizeF mainScreenSize;
        float mainScreenScale = 1;
        radureriredad::ProductFamily productFamily = radureriredad::ProductFamily::unknown;
    };

    static QCoro::Task<std::shared_ptr<SimulatorDigitizerHIDTransport>> create(std::shared_ptr<Simulator> simulator,
                                                                               duzudevi::CancellationToken cancellation,
                                                                               SimulatorDTUHIDConnection::Timing timing = {});
    SimulatorDigitizerHIDTransport(std::shared_ptr<SimulatorDTUHIDConnection> connection, Screen screen);

    QCoro::Task<> touch(SimulatorHIDDirection direction, double x, double y, SimulatorHIDEdge edge, OptionalHIDRoute route) override;
    QCoro::Task<> twoFingerTouch(SimulatorHIDDirection direction, HIDPoint finger1, HIDPoint finger2, OptionalHIDRoute route) override;
    QCoro::Task<> button(SimulatorHIDDirection direction, SimulatorHIDButton button) override;
    QCoro::Task<> keyboard(SimulatorHIDDirection direction, std::uint32_t keyCode) override;
    QCoro::Task<> remoteButton(SimulatorHIDDirection direction, SimulatorHIDRemoteButton button) override;
    QCoro::Task<> watchButton(SimulatorHIDDirection direction);

    const std::shared_ptr<SimulatorDTUHIDConnection>& connection() const { return m_connection; }

private:
    // The point as a fraction of the unrotated display.
    HIDPoint fractionOf(HIDPoint point, const OptionalHIDRoute& route) const;
    void refuseTouchOnTelevision() const;
    QCoro::Task<> sendButtonUsage(std::uint64_t usage, SimulatorHIDDirection direction);

    const std::shared_ptr<SimulatorDTUHIDConnection> m_connection;
    const Screen m_screen;
    DigitizerContactTracker m_contact;
    DigitizerContactTracker m_twoFingerContact;
};

} // namespace riduzudidoduravavi
