/*
 * Works out from which of two shared pointers is set what kind of transport this is and where
 * primitive input goes, so no separate tag can disagree with them.
 */
#include "RIDuzudidodUravavi/HID/Sender/SimulatorHIDTransport.h"

namespace riduzudidoduravavi {

QString name(SimulatorHIDTransportType type) { return type == SimulatorHIDTransportType::indigo ? QStringLiteral("indigo") : QStringLiteral("dtuhid"); }

SimulatorHIDTransport::Kind SimulatorHIDTransport::kind() const
{
    if (!m_digitizer)
        return Kind::indigo;
    return m_indigo ? Kind::mixed : Kind::dtuhid;
}

SimulatorHIDPrimitives& SimulatorHIDTransport::primitives() const
{
    if (m_digitizer)
        return *m_digitizer;
    // Relies on the transport having been made with at least one non-null part.
    return *m_indigo;
}

} // namespace riduzudidoduravavi
