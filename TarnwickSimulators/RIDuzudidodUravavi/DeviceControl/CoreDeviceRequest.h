#pragma once

#include "RIDuzudidodUravavi/DeviceControl/CoreDeviceEmptyInput.h"
#include "RIDuzudidodUravavi/DeviceControl/CoreDeviceVersion.h"
#include "RIDuzudidodUravavi/XPCCoding/XPCEncoder.h"

#include <QString>

namespace riduzudidoduravavi {

// One device-control request: an XPC dictionary whose keys begin with
// "CoreDevice.", carrying the protocol version 1 whatever the action.
template<class Input>
struct CoreDeviceRequest {
    QString action;
    QString deviceID;
    CoreDeviceVersion version;
    Input input;
    QString invocationIdentifier;

    void encode(XPCEncoderImpl& encoder) const
    {
        XPCKeyedEncodingContainer container = encoder.container();
        container.encode(action, QStringLiteral("CoreDevice.actionIdentifier"));
        container.encode(deviceID, QStringLiteral("CoreDevice.deviceIdentifier"));
        container.encode(invocationIdentifier, QStringLiteral("CoreDevice.invocationIdentifier"));
        container.encode(qint64(1), QStringLiteral("CoreDevice.CoreDeviceDDIProtocolVersion"));
        container.encode(version, QStringLiteral("CoreDevice.coreDeviceVersion"));
        container.encode(input, QStringLiteral("CoreDevice.input"));
    }
};

} // namespace riduzudidoduravavi
