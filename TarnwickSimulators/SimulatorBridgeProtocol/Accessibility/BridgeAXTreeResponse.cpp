#include "SimulatorBridgeProtocol/Accessibility/BridgeAXTreeResponse.h"

#include "SimulatorBridgeProtocol/Json/BridgeJson.h"

#include "Json/JsonObjectWriter.h"

namespace simulatorbridgeprotocol {

BridgeAXTreeResponse BridgeAXTreeResponse::fromJson(const duzudevi::JsonObjectReader& object)
{
    BridgeAXTreeResponse response;
    response.tree = BridgeAXNode::fromJson(object.required("tree").asObject());
    response.pid = BridgeJson::int32(object.required("pid"));
    response.truncated = object.get<bool>("truncated");
    response.automation = object.getOptional<BridgeAXAutomationState>("automation");
    response.phases = object.getOptional<BridgeAXGuestPhases>("phases");
    response.method = object.getOptional<BridgeAXFrontmostMethod>("method");
    response.modal = object.getOptional<BridgeAXModal>("modal");
    return response;
}

duzudevi::Json BridgeAXTreeResponse::toJson() const
{
    return duzudevi::JsonObjectWriter()
        .put("tree", tree)
        .put("pid", qint64(pid))
        .put("truncated", truncated)
        .putIfPresent("automation", automation)
        .putIfPresent("phases", phases)
        .putIfPresent("method", method)
        .putIfPresent("modal", modal)
        .take();
}

} // namespace simulatorbridgeprotocol
