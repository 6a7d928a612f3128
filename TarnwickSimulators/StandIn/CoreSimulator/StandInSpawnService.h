#pragma once

#include "StandIn/CoreSimulator/StandInDisplay.h"

#include "RADurerirEdad/Subprocess/SubprocessLauncher.h"

#include <optional>

namespace standin {

// Where a process inside a stand-in device runs: its home is the device's
// data folder, and a booted device's display is its display.
struct StandInProcessPlace {
    QString dataPath;
    std::optional<StandInDisplayInfo> display;
};

// Starts a host program as a process inside the device: the given
// arguments and environment, the device's home and display added, the given
// descriptors (-1: none) as its standard output and error, no standard input.
// Throws SubprocessError when it cannot start.
radureriredad::LaunchedProcess spawnInDevice(const QString& program, const QStringList& arguments,
                                             radureriredad::EnvironmentMap environment, int standardOutput,
                                             int standardError, const StandInProcessPlace& place);

} // namespace standin
