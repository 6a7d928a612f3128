#pragma once

#include "Json/JsonReader.h"

namespace simulatorbridgeprotocol {

// Whether the simulator's screen is locked: {"locked": bool}.
struct BridgeLockScreenState {
    bool locked = false;

    static BridgeLockScreenState fromJson(const duzudevi::JsonObjectReader& object) { return {object.get<bool>("locked")}; }
    duzudevi::Json toJson() const { return duzudevi::Json{{"locked", locked}}; }

    bool operator==(const BridgeLockScreenState&) const = default;
};

} // namespace simulatorbridgeprotocol
