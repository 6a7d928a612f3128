#include "SimulatorBridgeProtocol/Accessibility/BridgeAXScalar.h"

#include <limits>

namespace duzudevi {

using simulatorbridgeprotocol::BridgeAXScalar;

// Tried as a string, a boolean, a signed 64-bit whole number and a number, in
// that order. A number written with a fraction or an exponent (2.0) stays a
// number, so a number the host wrote reads back as the same case.
BridgeAXScalar JsonCodec<BridgeAXScalar>::decode(const JsonValueReader& value)
{
    const Json& json = value.json();
    if (json.is_string())
        return BridgeAXScalar::string(value.asString());
    if (json.is_boolean())
        return BridgeAXScalar::boolean(json.get<bool>());
    if (json.is_number_unsigned()) {
        const quint64 number = json.get<quint64>();
        if (number <= quint64(std::numeric_limits<qint64>::max()))
            return BridgeAXScalar::integer(qint64(number));
        return BridgeAXScalar::number(double(number));
    }
    if (json.is_number_integer())
        return BridgeAXScalar::integer(json.get<qint64>());
    return BridgeAXScalar::number(value.asNumber());
}

Json JsonCodec<BridgeAXScalar>::encode(const BridgeAXScalar& scalar)
{
    return std::visit([](const auto& payload) -> Json { return JsonCodec<std::decay_t<decltype(payload)>>::encode(payload); },
                      scalar.value);
}

} // namespace duzudevi
