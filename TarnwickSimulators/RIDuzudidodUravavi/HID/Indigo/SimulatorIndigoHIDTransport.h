#pragma once

#include "RIDuzudidodUravavi/HID/Indigo/SimulatorIndigoHID.h"
#include "RIDuzudidodUravavi/HID/Indigo/SimulatorIndigoHIDClient.h"
#include "RIDuzudidodUravavi/HID/Sender/SimulatorHIDPrimitives.h"

#include "RADurerirEdad/Targets/DeviceType.h"

#include <QSizeF>

#include <memory>

namespace riduzudidoduravavi {

class Simulator;

// Touches, buttons, keys, remote buttons and trackpad moves as SimulatorKit's
// legacy Indigo messages. Points become fractions of the unrotated screen;
// a display chosen among several cannot be named. On a CoreSimulator that
// no longer delivers Indigo input reliably, every primitive but the
// trackpad is refused. Used from one thread.
class SimulatorIndigoHIDTransport : public SimulatorHIDPrimitives {
public:
    struct Screen {
        QSizeF mainScreenSize;
        float mainScreenScale = 1;
        radureriredad::ProductFamily productFamily = radureriredad::ProductFamily::unknown;
        bool legacyInputSuppressed = false;
    };

    // SimulatorKit's legacy client for the simulator's device and its
    // builders; throws the framework loader's error, clientClassUnavailable,
    // clientCreationFailed or simulatorKitUnavailable.
    static std::shared_ptr<SimulatorIndigoHIDTransport> create(const std::shared_ptr<Simulator>& simulator);
    SimulatorIndigoHIDTransport(std::shared_ptr<SimulatorIndigoHIDClient> client, SimulatorIndigoHID indigo, Screen screen);

    QCoro::Task<> touch(SimulatorHIDDirection direction, double x, double y, SimulatorHIDEdge edge, OptionalHIDRoute route) override;
    QCoro::Task<> twoFingerTouch(SimulatorHIDDirection direction, HIDPoint finger1, HIDPoint finger2, OptionalHIDRoute route) override;
    QCoro::Task<> button(SimulatorHIDDirection direction, SimulatorHIDButton button) override;
    QCoro::Task<> keyboard(SimulatorHIDDirection direction, std::uint32_t keyCode) override;
    QCoro::Task<> remoteButton(SimulatorHIDDirection direction, SimulatorHIDRemoteButton button) override;
    QCoro::Task<> trackpad(SimulatorTrackpadPoint point, SimulatorTrackpadPhase phase);

    const std::shared_ptr<SimulatorIndigoHIDClient>& client() const { return m_client; }

private:
    void refuseTouch() const;
    void refuseWhileSuppressed(const QString& operation) const;
    IndigoPoint fractionOf(HIDPoint point, const OptionalHIDRoute& route) const;

    const std::shared_ptr<SimulatorIndigoHIDClient> m_client;
    const SimulatorIndigoHID m_indigo;
    const Screen m_screen;
};

} // namespace riduzudidoduravavi
