#pragma once

#include <QString>

namespace standin {

// Makes the stand-in's SimulatorKit class "SimulatorKit.SimDeviceLegacyHIDClient"
// known under the SimulatorKit bundle of the selected developer folder. Its
// clients hand every Indigo message to the device's "IndigoHIDRegistrationPort".
namespace StandInSimulatorKit {
inline constexpr const char* indigoPort = "IndigoHIDRegistrationPort";
void install(const QString& bundlePath);
} // namespace StandInSimulatorKit

} // namespace standin
