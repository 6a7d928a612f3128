#include "RIDuzudidodUravavi/DeviceControl/MotionCapabilities.h"

namespace riduzudidoduravavi {

MotionCapabilities MotionCapabilities::decode(XPCDecoderImpl& decoder)
{
    const XPCKeyedDecodingContainer container = decoder.container();
    return MotionCapabilities{container.decodeIfPresent<bool>(QStringLiteral("hingeAngle")),
                              container.decodeIfPresent<bool>(QStringLiteral("deviceMotionState"))};
}

} // namespace riduzudidoduravavi
