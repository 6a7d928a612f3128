#include "RIDuzudidodUravavi/Simulator/SimulatorQueues.h"

namespace riduzudidoduravavi::SimulatorQueues {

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
