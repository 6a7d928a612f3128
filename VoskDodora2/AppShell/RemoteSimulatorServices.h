#pragma once

#include "Core/Simulators/SimulatorRunServices.h"

namespace vosk {

// The application's services for the chats' remote simulator runs: the crash
// reporter hears of a failed build, and the repository's stored API key
// values are blanked from what leaves the app.
SimulatorRunServices remoteSimulatorServices();

} // namespace vosk
