// The simulator service over the stand-in devices, for tests only (never
// installed). The test names the host root that holds the developer folder
// and the device catalog in its environment:
//   TARNWICK_STANDIN_HOST_ROOT   the folder that stands for "/"
//   TARNWICK_STANDIN_CATALOG     the catalog's JSON file
// The developer folder's SimulatorKit carries the stand-in's legacy HID
// client; its message builders are the code a test puts in that bundle.

#include "Front/Program/ServiceProgram.h"

#include "StandIn/CoreSimulator/StandInCoreSimulator.h"
#include "StandIn/DeviceSets/DeviceCatalog.h"
#include "StandIn/SimulatorKit/StandInSimulatorKit.h"

#include "RADurerirEdad/Host/HostPaths.h"

#include "Foundation/UserFacingError.h"

#include <cstdio>

int main(int argc, char** argv)
{
    const QString hostRoot = qEnvironmentVariable("TARNWICK_STANDIN_HOST_ROOT");
    const QString catalogPath = qEnvironmentVariable("TARNWICK_STANDIN_CATALOG");
    try {
        radureriredad::HostPaths::setRootForTests(hostRoot);
        standin::StandInCoreSimulator::install(
            std::make_shared<simulatordevicesets::DeviceCatalog>(simulatordevicesets::DeviceCatalog::read(catalogPath)));
        standin::StandInSimulatorKit::install(radureriredad::HostPaths::resolve(
            QStringLiteral("/Applications/Xcode.app/Contents/Developer/Library/PrivateFrameworks/SimulatorKit.framework")));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "The stand-in catalog could not be read: %s\n", error.what());
        return 1;
    }
    return tarnwicksimulators::runServiceProgram(argc, argv, {});
}
