#include "SimulatorBridgeProtocol/Accessibility/BridgeAXReadOptions.h"

#include "SimulatorBridgeProtocol/Json/BridgeJson.h"

#include "Json/JsonObjectWriter.h"

namespace simulatorbridgeprotocol {

BridgeAXReadOptions BridgeAXReadOptions::fromJson(const duzudevi::JsonObjectReader& object)
{
    BridgeAXReadOptions options;
    options.maxDepth = BridgeJson::int64(object.required("maxDepth"));
    options.maxNodes = BridgeJson::int64(object.required("maxNodes"));
    options.attributes = object.getOptional<BridgeTexts>("attributes");
    options.explainUnreachable = object.get<bool>("explainUnreachable");
    options.traversal = object.get<BridgeAXTraversal>("traversal");
    options.automationMode = object.getOptional<bool>("automationMode");
    options.clientType = object.get<BridgeAXClientType>("clientType");
    return options;
}

duzudevi::Json BridgeAXReadOptions::toJson() const
{
    return duzudevi::JsonObjectWriter()
        .put("maxDepth", maxDepth)
        .put("maxNodes", maxNodes)
        .putIfPresent("attributes", attributes)
        .put("explainUnreachable", explainUnreachable)
        .put("traversal", traversal)
        .putIfPresent("automationMode", automationMode)
        .put("clientType", clientType)
        .take();
}

} // namespace simulatorbridgeprotocol
