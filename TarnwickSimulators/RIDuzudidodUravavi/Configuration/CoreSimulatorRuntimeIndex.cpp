/*
 * Turns the framework's device types and runtimes into the plain rows of a SimulatorRuntimeIndex.
 * Device types are taken first, because each runtime is then asked which of them it supports.
 * Every kept object is pushed together with its row, so a position found in the index also finds
 * the framework object.
 */
#include "RIDuzudidodUravavi/Configuration/CoreSimulatorRuntimeIndex.h"

namespace riduzudidoduravavi {

CoreSimulatorRuntimeIndex::CoreSimulatorRuntimeIndex(
    const std::vector<std::shared_ptr<coresim::SimDeviceType>>& deviceTypes,
    const std::vector<std::shared_ptr<coresim::SimRuntime>>& runtimes)
{
    for (const auto& deviceType : deviceTypes) {
        if (!deviceType || !deviceType->identifier())
            continue;
        m_deviceTypes.push_back(deviceType);
        const QString identifier = *deviceType->identifier();
        m_index.devices.push_back({identifier, deviceType->name().value_or(identifier)});
    }
    // Unavailable runtimes are kept too, with their flag in the row; the index leaves them out
    // when it matches.
    for (const auto& runtime : runtimes) {
        if (!runtime || !runtime->identifier())
            continue;
        m_runtimes.push_back(runtime);
        const QString identifier = *runtime->identifier();
        SimulatorRuntimeIndex::Runtime row{identifier,
                                           runtime->name().value_or(identifier),
                                           runtime->versionString().value_or(QString()),
                                           runtime->buildVersionString().value_or(QString()),
                                           runtime->available(),
                                           {}};
        // Only kept device types are asked about, so each supported identifier also names a device
        // row.
        for (const auto& deviceType : m_deviceTypes) {
            if (runtime->supportsDeviceType(*deviceType))
                row.supportedDevices.insert(*deviceType->identifier());
        }
        m_index.runtimes.push_back(std::move(row));
    }
}

} // namespace riduzudidoduravavi
