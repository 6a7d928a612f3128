#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace riduzudidoduravavi {

// The displays a guest's accessibility bridge knows, and what it can scope to one.
struct BridgeAXDisplayInventory {
    struct Entry {
        QString uniqueID;
        std::uint32_t displayID = 0;
        bool operator==(const Entry&) const = default;
    };

    bool displayScopedInteractions = false;
    bool displayScopedTrees = false;
    bool displayScopedQuiescence = false;
    std::vector<Entry> displays;
    bool operator==(const BridgeAXDisplayInventory&) const = default;
};

} // namespace riduzudidoduravavi
