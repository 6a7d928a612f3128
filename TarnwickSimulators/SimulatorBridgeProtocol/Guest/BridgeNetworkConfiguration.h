#pragma once

#include "Json/JsonReader.h"

#include <QByteArray>
#include <QVariant>

namespace simulatorbridgeprotocol {

// A network configuration as a binary property list. JSON: {"propertyList": Base64}.
struct BridgeNetworkConfiguration {
    QByteArray propertyList;

    // From a configuration value: maps with text keys, lists, text, numbers,
    // booleans and null. Anything JSON could not hold (other keys, bytes,
    // dates, a number that is not finite) fails with BridgeProtocolError
    // invalidJSONValue; a null, which property lists cannot hold, fails with
    // PropertyListWriteError.
    static BridgeNetworkConfiguration fromValue(const QVariant& configuration);

    // The carried property list as JSON (a bare value allowed). Throws
    // BridgeEncodingError when the bytes are no property list or hold a value
    // JSON has no form for (a date, raw data).
    duzudevi::Json propertyListJson() const;

    static BridgeNetworkConfiguration fromJson(const duzudevi::JsonObjectReader& object)
    {
        return {object.get<QByteArray>("propertyList")};
    }
    duzudevi::Json toJson() const { return duzudevi::Json{{"propertyList", propertyList}}; }

    bool operator==(const BridgeNetworkConfiguration&) const = default;
};

} // namespace simulatorbridgeprotocol
