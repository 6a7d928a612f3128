#include "RIDuzudidodUravavi/Displays/DisplayIdentityCache.h"

namespace riduzudidoduravavi {

std::optional<std::uint32_t> DisplayIdentityCache::accessibilityID(const QString& uniqueID,
                                                                   DEVurazeDisplayCapabilities required) const
{
    std::scoped_lock lock(m_lock);
    if (!m_verified.contains(required))
        return std::nullopt;
    const auto found = m_accessibility.constFind(uniqueID);
    return found == m_accessibility.constEnd() ? std::nullopt : std::optional<std::uint32_t>(*found);
}

void DisplayIdentityCache::record(const BridgeAXDisplayInventory& inventory, DEVurazeDisplayCapabilities verified)
{
    QHash<QString, std::uint32_t> identities;
    for (const BridgeAXDisplayInventory::Display& entry : inventory.displays) {
        if (!identities.contains(entry.uniqueID.text()))
            identities.insert(entry.uniqueID.text(), entry.displayID);
    }
    std::scoped_lock lock(m_lock);
    m_accessibility = std::move(identities);
    m_verified = verified;
}

std::optional<std::uint32_t> DisplayIdentityCache::digitizerTarget(const QString& uniqueID) const
{
    std::scoped_lock lock(m_lock);
    const auto found = m_digitizers.constFind(uniqueID);
    return found == m_digitizers.constEnd() ? std::nullopt : std::optional<std::uint32_t>(*found);
}

void DisplayIdentityCache::record(const std::vector<SimulatorTouchscreen>& touchscreens)
{
    QHash<QString, std::vector<std::uint32_t>> targetsByDisplay;
    for (const SimulatorTouchscreen& touchscreen : touchscreens) {
        if (touchscreen.digitizerTarget != 0)
            targetsByDisplay[touchscreen.displayUniqueID].push_back(touchscreen.digitizerTarget);
    }
    QHash<QString, std::uint32_t> digitizers;
    for (auto display = targetsByDisplay.constBegin(); display != targetsByDisplay.constEnd(); ++display) {
        if (display->size() == 1)
            digitizers.insert(display.key(), display->front());
    }
    std::scoped_lock lock(m_lock);
    m_digitizers = std::move(digitizers);
}

} // namespace riduzudidoduravavi
