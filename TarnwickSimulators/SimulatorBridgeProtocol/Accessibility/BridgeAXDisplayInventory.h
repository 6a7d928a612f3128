#pragma once

#include "SimulatorBridgeProtocol/Json/BridgeText.h"

#include <QVariantMap>
#include <vector>

namespace simulatorbridgeprotocol {

// The simulator's displays as the guest's accessibility runtime numbers
// them, and which requests the guest can confine to one display.
struct BridgeAXDisplayInventory {
    struct Display {
        // The text by which the simulator's display layer identifies the display.
        BridgeText uniqueID;
        // The number requests carry as their displayID.
        quint32 displayID = 0;

        static Display fromJson(const duzudevi::JsonObjectReader& object);
        duzudevi::Json toJson() const;

        bool operator==(const Display&) const = default;
    };

    bool displayScopedInteractions = false;
    bool displayScopedTrees = false;
    bool displayScopedQuiescence = false;
    std::vector<Display> displays;

    // The four entries, "displays" a list of {"uniqueID", "displayID"} records.
    QVariantMap payload() const;

    // All members are required; decoding checks no count, uniqueness or emptiness.
    static BridgeAXDisplayInventory fromJson(const duzudevi::JsonObjectReader& object);
    duzudevi::Json toJson() const;

    bool operator==(const BridgeAXDisplayInventory&) const = default;
};

} // namespace simulatorbridgeprotocol
