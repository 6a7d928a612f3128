/*
 * Reads and compares interaction displays that hold either a full display or a bare geometry,
 * checking which one is held before touching it.
 */
#include "RIDuzudidodUravavi/Displays/SimulatorInteractionDisplay.h"

#include "RIDuzudidodUravavi/Displays/DisplayRectangles.h"

namespace riduzudidoduravavi {

SimulatorDisplayGeometry SimulatorInteractionDisplay::geometry() const
{
    if (const SimulatorDisplay* identifiedDisplay = display())
        return identifiedDisplay->geometry();
    // No identified display is held, so the variant holds the geometry.
    return std::get<SimulatorDisplayGeometry>(m_target);
}

bool SimulatorInteractionDisplay::isSameTarget(const SimulatorInteractionDisplay& other) const
{
    if (isIdentified() != other.isIdentified())
        return false;
    if (!isIdentified())
        return geometry() == other.geometry();
    const SimulatorDisplay& mine = *display();
    const SimulatorDisplay& theirs = *other.display();
    // Activity counts, so a display that turns from active to inactive is no longer the same
    // target.
    return mine.uniqueID == theirs.uniqueID && mine.activity == theirs.activity
           && mine.isIntegrated == theirs.isIntegrated && mine.geometry() == theirs.geometry();
}

} // namespace riduzudidoduravavi
