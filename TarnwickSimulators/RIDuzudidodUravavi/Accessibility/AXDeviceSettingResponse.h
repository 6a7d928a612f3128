#pragma once

#include "SimulatorBridgeProtocol/Accessibility/BridgeAXAnswer.h"

namespace riduzudidoduravavi {

// The state of one device setting as the guest reported it.
struct AXDeviceSettingResponse {
    bool enabled = false;

    // A setting answer's state; a failure answer throws its DEVurazeError, another answer guestFailure.
    static AXDeviceSettingResponse fromAnswer(const simulatorbridgeprotocol::BridgeAXAnswer& answer);
};

} // namespace riduzudidoduravavi
