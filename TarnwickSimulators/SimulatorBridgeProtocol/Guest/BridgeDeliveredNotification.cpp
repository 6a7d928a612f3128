#include "SimulatorBridgeProtocol/Guest/BridgeDeliveredNotification.h"

#include "Json/JsonObjectWriter.h"

namespace simulatorbridgeprotocol {

BridgeDeliveredNotification BridgeDeliveredNotification::fromJson(const duzudevi::JsonObjectReader& object)
{
    return {object.get<BridgeText>("bundleID"), object.get<BridgeText>("identifier"),
            object.get<BridgeText>("title"),    object.get<BridgeText>("subtitle"),
            object.get<BridgeText>("body"),     object.get<BridgeText>("threadIdentifier"),
            object.getOptional<double>("date")};
}

duzudevi::Json BridgeDeliveredNotification::toJson() const
{
    return duzudevi::JsonObjectWriter()
        .put("bundleID", bundleID)
        .put("identifier", identifier)
        .put("title", title)
        .put("subtitle", subtitle)
        .put("body", body)
        .put("threadIdentifier", threadIdentifier)
        .putIfPresent("date", date)
        .take();
}

} // namespace simulatorbridgeprotocol
