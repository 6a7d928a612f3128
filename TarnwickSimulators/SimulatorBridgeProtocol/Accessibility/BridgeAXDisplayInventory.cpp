/*
 * Converts the display inventory to and from its JSON, and separately into a QVariantMap for Qt
 * code. Both output forms use the same member names, written out in each method, so a renamed
 * member must change in fromJson, toJson and payload alike.
 */
#include "SimulatorBridgeProtocol/Accessibility/BridgeAXDisplayInventory.h"

#include "SimulatorBridgeProtocol/Json/BridgeJson.h"

#include "Json/JsonObjectWriter.h"

namespace simulatorbridgeprotocol {

BridgeAXDisplayInventory::Display BridgeAXDisplayInventory::Display::fromJson(const duzudevi::JsonObjectReader& object)
{
    // The braces fill the fields in declaration order and evaluate left to right, so uniqueID is
    // read before displayID.
    return {object.get<BridgeText>("uniqueID"), BridgeJson::uint32(object.required("displayID"))};
}

duzudevi::Json BridgeAXDisplayInventory::Display::toJson() const
{
    // Widened to qint64, which holds the whole quint32 range: 4294967295 stays positive.
    return duzudevi::JsonObjectWriter().put("uniqueID", uniqueID).put("displayID", qint64(displayID)).take();
}

QVariantMap BridgeAXDisplayInventory::payload() const
{
    // Keeps the order of displays and any duplicates. Without displays the "displays" entry is
    // still there, as an empty list.
    QVariantList entries;
    for (const Display& display : displays) {
        entries.append(QVariantMap{{QStringLiteral("uniqueID"), display.uniqueID.text()},
                                   {QStringLiteral("displayID"), display.displayID}});
    }
    return {{QStringLiteral("displayScopedInteractions"), displayScopedInteractions},
            {QStringLiteral("displayScopedTrees"), displayScopedTrees},
            {QStringLiteral("displayScopedQuiescence"), displayScopedQuiescence},
            {QStringLiteral("displays"), entries}};
}

// Reads each member by name, so their order in the JSON does not matter.
BridgeAXDisplayInventory BridgeAXDisplayInventory::fromJson(const duzudevi::JsonObjectReader& object)
{
    BridgeAXDisplayInventory inventory;
    inventory.displayScopedInteractions = object.get<bool>("displayScopedInteractions");
    inventory.displayScopedTrees = object.get<bool>("displayScopedTrees");
    inventory.displayScopedQuiescence = object.get<bool>("displayScopedQuiescence");
    inventory.displays = object.get<std::vector<Display>>("displays");
    return inventory;
}

duzudevi::Json BridgeAXDisplayInventory::toJson() const
{
    return duzudevi::JsonObjectWriter()
        .put("displayScopedInteractions", displayScopedInteractions)
        .put("displayScopedTrees", displayScopedTrees)
        .put("displayScopedQuiescence", displayScopedQuiescence)
        .put("displays", displays)
        .take();
}

} // namespace simulatorbridgeprotocol
