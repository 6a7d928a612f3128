#include "RIDuzudidodUravavi/DeviceControl/CoreDeviceReplyReading.h"

namespace riduzudidoduravavi::CoreDeviceReplyReading {

QString describeDecodingError(const XPCDecodingError& error)
{
    CodingPath path = error.context().codingPath;
    if (error.kind() == XPCDecodingError::Kind::keyNotFound)
        path.append(error.key());
    if (path.isEmpty())
        return error.context().debugDescription;
    return joinedStringValues(path) + QStringLiteral(": ") + error.context().debugDescription;
}

} // namespace riduzudidoduravavi::CoreDeviceReplyReading
