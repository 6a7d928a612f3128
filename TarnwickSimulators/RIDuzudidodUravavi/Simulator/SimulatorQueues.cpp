#include "RIDuzudidodUravavi/Simulator/SimulatorQueues.h"

namespace riduzudidoduravavi::SimulatorQueues {

// Both live until the process ends: a queue joined at exit could wait on
// work of a simulator that is still being released.

duzudevi::SerialQueue* workQueue()
{
    static duzudevi::SerialQueue* queue = new duzudevi::SerialQueue(QStringLiteral("riduzudidoduravavi.work"));
    return queue;
}

duzudevi::SerialQueue* asyncQueue()
{
    static duzudevi::SerialQueue* queue = new duzudevi::SerialQueue(QStringLiteral("riduzudidoduravavi.async"));
    return queue;
}

} // namespace riduzudidoduravavi::SimulatorQueues
