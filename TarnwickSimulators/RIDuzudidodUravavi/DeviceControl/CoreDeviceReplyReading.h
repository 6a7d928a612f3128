#pragma once

#include "RIDuzudidodUravavi/DeviceControl/SimulatorCoreDeviceError.h"
#include "RIDuzudidodUravavi/XPCCoding/XPCDecoder.h"

namespace riduzudidoduravavi::CoreDeviceReplyReading {

// The path of the failure (with a missing key appended) joined by ".", then
// ": " and the decoder's text; the text alone when the path is empty.
QString describeDecodingError(const XPCDecodingError& error);

// Reads a reply as the type; a decoding failure becomes
// SimulatorCoreDeviceError malformed, other errors pass unchanged.
template<class T>
T read(const XPCObject& reply)
{
    try {
        return XPCDecoder::decode<T>(reply);
    } catch (const XPCDecodingError& error) {
        throw SimulatorCoreDeviceError::malformed(describeDecodingError(error));
    }
}

} // namespace riduzudidoduravavi::CoreDeviceReplyReading
