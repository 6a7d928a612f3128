#pragma once

#include "RIDuzudidodUravavi/DeviceControl/SimulatorCoreDeviceError.h"
#include "RIDuzudidodUravavi/XPCCoding/XPCDecoder.h"

#include <QString>

namespace riduzudidoduravavi::CoreDeviceReply {

// The provider's refusal, under "CoreDevice.error".
struct ProviderError {
    QString domain;
    qint64 code = 0;

    static ProviderError decode(XPCDecoderImpl& decoder);
};

// The output of actions that return none: a dictionary read for nothing.
struct CoreDeviceEmptyOutput {
    static CoreDeviceEmptyOutput decode(XPCDecoderImpl& decoder);
};

[[noreturn]] void throwProviderError(const ProviderError& error);

// A reply: the provider's error wins over any output; the error becomes
// SimulatorCoreDeviceError unavailable("<domain> (<code>)").
template<class Output>
struct Envelope {
    Output output;

    static Envelope decode(XPCDecoderImpl& decoder)
    {
        const XPCKeyedDecodingContainer container = decoder.container();
        if (container.contains(QStringLiteral("CoreDevice.error")))
            throwProviderError(container.decode<ProviderError>(QStringLiteral("CoreDevice.error")));
        return Envelope{container.decode<Output>(QStringLiteral("CoreDevice.output"))};
    }
};

} // namespace riduzudidoduravavi::CoreDeviceReply
