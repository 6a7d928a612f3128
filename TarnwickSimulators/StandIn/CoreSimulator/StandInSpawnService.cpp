#include "StandIn/CoreSimulator/StandInSpawnService.h"

#include "StandIn/DeviceSets/DeviceScratchFolders.h"

#include "RADurerirEdad/Subprocess/HostSubprocessLauncher.h"

namespace standin {

radureriredad::LaunchedProcess spawnInDevice(const QString& program, const QStringList& arguments,
                                             radureriredad::EnvironmentMap environment, int standardOutput,
                                             int standardError, const StandInProcessPlace& place)
{
    environment[QStringLiteral("HOME")] = place.dataPath;
    if (!place.dataPath.isEmpty()) {
        for (const auto& [variable, folder] : simulatordevicesets::scratchFoldersBeneath(place.dataPath))
            environment.try_emplace(variable, folder);
    }
    if (place.display) {
        environment[QStringLiteral("DISPLAY")] = place.display->displayName;
        environment[QStringLiteral("XAUTHORITY")] = place.display->cookiePath;
    }
    const radureriredad::Subprocess process{program, arguments,
                                            radureriredad::SubprocessEnvironment::exact(std::move(environment)),
                                            radureriredad::SubprocessLaunchMode::posixSpawn};
    return radureriredad::HostSubprocessLauncher().spawn(process, -1, standardOutput, standardError, nullptr);
}

} // namespace standin
