#pragma once

#include "Json/JsonReader.h"

namespace simulatorbridgeprotocol {

// The state of one device accessibility setting: {"enabled": bool}.
struct BridgeAXSettingResponse {
    bool enabled = false;

    static BridgeAXSettingResponse fromJson(const duzudevi::JsonObjectReader& object)
    {
        return {object.get<bool>("enabled")};
    }
    duzudevi::Json toJson() const { return duzudevi::Json{{"enabled", enabled}}; }

    bool operator==(const BridgeAXSettingResponse&) const = default;
};

} // namespace simulatorbridgeprotocol
