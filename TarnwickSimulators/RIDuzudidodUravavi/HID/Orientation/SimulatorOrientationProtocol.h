#pragma once

#include "RIDuzudidodUravavi/HID/Orientation/SimulatorDeviceOrientation.h"
#include "RIDuzudidodUravavi/XPCCoding/XPCDecoder.h"
#include "RIDuzudidodUravavi/XPCCoding/XPCEncoder.h"

#include "Foundation/CancellationToken.h"

#include <QCoroTask>

#include <memory>

namespace riduzudidoduravavi {

class SimulatorCoreDeviceClient;
struct MotionCapabilities;

// How the current orientation is read: the guest's own motion state, or the older device-control service.
enum class OrientationReadBackend { guestMotionState, legacyService };

OrientationReadBackend orientationReadBackend(const MotionCapabilities& capabilities);

// The guest's device-control orientation service.
namespace SimulatorOrientationProtocol {

inline const QString orientationFeature = QStringLiteral("com.apple.coredevice.feature.remote.devicecontrol.orientation");

// {"currentOrientation": {}}.
struct Request {
    void encode(XPCEncoderImpl& encoder) const;
};

struct Reply {
    SimulatorDeviceOrientation currentDeviceOrientation = SimulatorDeviceOrientation::unknown;
    // The orientation's raw value is required; any other text does not read.
    static Reply decode(XPCDecoderImpl& decoder);
};

// One exchange through the simulator's device-control client on a
// connection of its own, 5 seconds at most; failures are SimulatorCoreDeviceError.
QCoro::Task<SimulatorDeviceOrientation> read(std::shared_ptr<SimulatorCoreDeviceClient> client, duzudevi::CancellationToken cancellation);

} // namespace SimulatorOrientationProtocol

} // namespace riduzudidoduravavi
