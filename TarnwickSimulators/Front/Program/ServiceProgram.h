#pragma once

#include "Front/SimulatorService.h"

namespace tarnwicksimulators {

// The service process: its one connection is descriptor 3, inherited from
// the app; it ends with status 0 once the app's end is gone.
int runServiceProgram(int argc, char** argv, SimulatorService::AttachFailureText failureText);

} // namespace tarnwicksimulators
