#include "SimulatorBridgeProtocol/Accessibility/BridgeAXHitTestResponse.h"

#include "SimulatorBridgeProtocol/Json/BridgeJson.h"

namespace simulatorbridgeprotocol {

using duzudevi::Json;

BridgeAXHitTestResponse BridgeAXHitTestResponse::fromJson(const duzudevi::JsonObjectReader& object)
{
    const BridgeJson::UnionCase chosen = BridgeJson::oneCase(object, {"element", "empty"});
    if (chosen.index == 1)
        return empty();
    return found(BridgeAXNode::fromJson(chosen.members.required("tree").asObject()),
                 BridgeJson::int32(chosen.members.required("pid")));
}

Json BridgeAXHitTestResponse::toJson() const
{
    if (!element)
        return BridgeJson::tagged("empty", Json::object());
    Json members = Json::object();
    members["tree"] = element->tree.toJson();
    members["pid"] = element->pid;
    return BridgeJson::tagged("element", std::move(members));
}

} // namespace simulatorbridgeprotocol
