#pragma once

#include <QString>

// The app's own simulator device set, apart from the one Xcode shows: the
// folder "Simulators" in the app's data folder. Every simctl command names
// it after "--set", and the simulator service attaches devices in it.
namespace vosk::DeviceSetFolder {

// The folder's path, whether or not it exists; any thread.
QString path();
// The path, the folder made first when nothing is there (failures are left
// to the command that uses it); any thread.
QString ensured();

} // namespace vosk::DeviceSetFolder
