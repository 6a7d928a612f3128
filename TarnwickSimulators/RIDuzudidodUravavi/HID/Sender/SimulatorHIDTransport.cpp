#include "RIDuzudidodUravavi/HID/Sender/SimulatorHIDTransport.h"

namespace riduzudidoduravavi {

QString name(SimulatorHIDTransportType type) { return type == SimulatorHIDTransportType::indigo ? QStringLiteral("indigo") : QStringLiteral("dtuhid"); }

} // namespace riduzudidoduravavi
