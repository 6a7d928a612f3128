#pragma once

#include "StandIn/DeviceSets/DeviceCatalog.h"

#include <QString>
#include <memory>

namespace standin {

class StandInDeviceSet;

// Makes the stand-in's framework classes known as if CoreSimulator had been
// loaded from its place below the host root, over the given catalog.
namespace StandInCoreSimulator {

void install(std::shared_ptr<const simulatordevicesets::DeviceCatalog> catalog);
// The set object the stand-in hands out for a folder.
std::shared_ptr<StandInDeviceSet> deviceSet(const QString& path);

} // namespace StandInCoreSimulator

} // namespace standin
