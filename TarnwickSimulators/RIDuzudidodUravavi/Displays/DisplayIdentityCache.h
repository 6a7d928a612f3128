#pragma once

#include "RIDuzudidodUravavi/Displays/DEVurazeDisplayCapabilities.h"
#include "RIDuzudidodUravavi/HID/Touchscreens/SimulatorTouchscreen.h"

#include "SimulatorBridgeProtocol/Accessibility/BridgeAXDisplayInventory.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace riduzudidoduravavi {

using simulatorbridgeprotocol::BridgeAXDisplayInventory;

// The numbers other services know a simulator's displays by: the
// accessibility bridge's display IDs (with the capabilities checked when
// they were learnt) and the touchscreens' digitizer targets. Each lookup
// that succeeds replaces one map whole; nothing is ever cleared.
class DisplayIdentityCache {
public:
    // None unless every required capability was verified.
    std::optional<std::uint32_t> accessibilityID(const QString& uniqueID, DEVurazeDisplayCapabilities required) const;
    // For a repeated unique ID the first entry wins.
    void record(const BridgeAXDisplayInventory& inventory, DEVurazeDisplayCapabilities verified);

    std::optional<std::uint32_t> digitizerTarget(const QString& uniqueID) const;
    // Keeps the displays with exactly one touchscreen of a non-zero target.
    void record(const std::vector<SimulatorTouchscreen>& touchscreens);

private:
    mutable std::mutex m_lock;
    QHash<QString, std::uint32_t> m_accessibility;
    DEVurazeDisplayCapabilities m_verified;
    QHash<QString, std::uint32_t> m_digitizers;
};

} // namespace riduzudidoduravavi
