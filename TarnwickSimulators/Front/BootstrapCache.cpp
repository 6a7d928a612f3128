/*
 * Hands out one shared SimulatorControlBootstrap per device-set path, building it on the first
 * request and answering later ones from a locked table.
 */
#include "Front/BootstrapCache.h"

namespace tarnwicksimulators {

using riduzudidoduravavi::SimulatorControlBootstrap;
using riduzudidoduravavi::SimulatorControlConfiguration;

BootstrapCache& BootstrapCache::shared()
{
    static BootstrapCache cache;
    return cache;
}

std::shared_ptr<SimulatorControlBootstrap> BootstrapCache::bootstrap(const QString& deviceSetPath,
                                                                     radureriredad::LoggerPointer logger)
{
    std::scoped_lock lock(m_lock);
    // The path's text is the key, so "/a" and "/a/" get separate entries. On a hit the caller's
    // logger goes unused; the bootstrap was configured with the first caller's.
    if (const auto found = m_bootstraps.constFind(deviceSetPath); found != m_bootstraps.constEnd())
        return *found;
    auto made = std::make_shared<SimulatorControlBootstrap>(
        SimulatorControlConfiguration(deviceSetPath, std::move(logger), riduzudidoduravavi::SimulatorHIDEventLogging::redacted,
                                      riduzudidoduravavi::SimulatorAccessibilityTiming::defaultTiming()));
    m_bootstraps.insert(deviceSetPath, made);
    return made;
}

} // namespace tarnwicksimulators
