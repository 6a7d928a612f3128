#pragma once

#include "Core/Simulators/SimulatorRunServices.h"

namespace vosk {

// The application's services for the chats' remote simulator runs: the crash
// reporter hears of a failed build, and the repository's stored API key
// values are blanked from what leaves the app.
SimulatorRunServices remoteSimulatorServices();

// The chats' remote simulator streams: their clients play the stream page
// in the web engine, and the simulator pane places the stream in a host view
// of the client's own. Before a chat's workspace makes the first manager.
void installRemoteSimulatorStreams();

} // namespace vosk
