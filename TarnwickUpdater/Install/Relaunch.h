#pragma once

#include <QString>

namespace tarnwick::updater::Relaunch {

// Starts the program once the process with the id has ended, so that the
// new instance never meets the old one. False when it cannot be started.
bool startAfterExit(qint64 processId, const QString& programPath);

// The relaunch of the running application into its updated program.
void relaunchThisApplication(const QString& programPath);

} // namespace tarnwick::updater::Relaunch
