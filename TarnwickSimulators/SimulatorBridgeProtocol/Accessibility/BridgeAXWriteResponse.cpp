#include "SimulatorBridgeProtocol/Accessibility/BridgeAXWriteResponse.h"

#include "SimulatorBridgeProtocol/Json/BridgeJson.h"

namespace simulatorbridgeprotocol {

using duzudevi::Json;

BridgeAXWriteResponse BridgeAXWriteResponse::fromJson(const duzudevi::JsonObjectReader& object)
{
    const BridgeJson::UnionCase chosen = BridgeJson::oneCase(object, {"written", "empty"});
    if (chosen.index == 1)
        return empty();
    return written(BridgeJson::int32(chosen.members.required("pid")));
}

Json BridgeAXWriteResponse::toJson() const
{
    if (!writtenPid)
        return BridgeJson::tagged("empty", Json::object());
    return BridgeJson::tagged("written", "pid", *writtenPid);
}

} // namespace simulatorbridgeprotocol
