#pragma once

#include "RIDuzudidodUravavi/CoreSimulator/SimDevice.h"

#include "RADurerirEdad/Targets/DeviceType.h"
#include "RADurerirEdad/Targets/OSVersion.h"

#include <optional>
#include <vector>

namespace riduzudidoduravavi {

// A device type and a runtime: what a simulator is made of.
struct SimulatorConfiguration {
    radureriredad::DeviceType device;
    radureriredad::OSVersion os{radureriredad::OSVersionName{}};
    std::optional<QString> deviceTypeIdentifier;
    std::optional<QString> runtimeIdentifier;
    std::optional<QString> runtimeBuildVersion;

    // Either may be missing; missing parts read as unknown.
    static SimulatorConfiguration from(const coresim::SimDeviceType* deviceType, const coresim::SimRuntime* runtime);
    static SimulatorConfiguration from(const coresim::SimDevice& device);
    // Every pair the framework can run; throws the service context's errors.
    static std::vector<SimulatorConfiguration> availableConfigurations();

    // "Device '<model>' | OS Version '<name>'".
    QString description() const;
    // By device key, runtime key and build version.
    bool operator==(const SimulatorConfiguration& other) const;
    std::size_t hash() const;
};

radureriredad::ProductFamily productFamilyFromNumber(std::optional<quint64> familyID);

} // namespace riduzudidoduravavi
