#include "RIDuzudidodUravavi/DeviceControl/CoreDeviceReply.h"

namespace riduzudidoduravavi::CoreDeviceReply {

ProviderError ProviderError::decode(XPCDecoderImpl& decoder)
{
    const XPCKeyedDecodingContainer container = decoder.container();
    return ProviderError{container.decode<QString>(QStringLiteral("domain")), container.decode<qint64>(QStringLiteral("code"))};
}

CoreDeviceEmptyOutput CoreDeviceEmptyOutput::decode(XPCDecoderImpl& decoder)
{
    decoder.container();
    return CoreDeviceEmptyOutput();
}

void throwProviderError(const ProviderError& error)
{
    throw SimulatorCoreDeviceError::unavailable(error.domain + QStringLiteral(" (") + QString::number(error.code) + QLatin1Char(')'));
}

} // namespace riduzudidoduravavi::CoreDeviceReply
