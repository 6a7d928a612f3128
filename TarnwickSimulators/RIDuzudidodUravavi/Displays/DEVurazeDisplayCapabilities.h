#pragma once

namespace riduzudidoduravavi {

// What a guest's accessibility bridge can scope to one display.
struct DEVurazeDisplayCapabilities {
    static constexpr int scopedInteractions = 1;
    static constexpr int scopedTrees = 2;
    static constexpr int scopedQuiescence = 4;

    int rawValue = 0;

    bool contains(DEVurazeDisplayCapabilities other) const { return (rawValue & other.rawValue) == other.rawValue; }
    bool operator==(const DEVurazeDisplayCapabilities&) const = default;
};

} // namespace riduzudidoduravavi
