#pragma once

#include "Foundation/SerialQueue.h"

namespace riduzudidoduravavi::SimulatorQueues {

// Where simulators evaluate state conditions: one queue for the process,
// standing for the platform's main queue.
duzudevi::SerialQueue* workQueue();
// Where simulators do background work.
duzudevi::SerialQueue* asyncQueue();

} // namespace riduzudidoduravavi::SimulatorQueues
