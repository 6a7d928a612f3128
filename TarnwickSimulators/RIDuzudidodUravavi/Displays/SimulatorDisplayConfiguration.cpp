/*
 * Reads the active display, or just its shape, out of a configuration value, or throws the reason
 * it can't be given. Both readers refuse an unsettled phase first, then choose by the kind of
 * active display. An unidentified display still yields its geometry but no display value, so the
 * two differ in that case.
 */
#include "RIDuzudidodUravavi/Displays/SimulatorDisplayConfiguration.h"

#include "RIDuzudidodUravavi/Displays/SimulatorDisplayError.h"
#include "RIDuzudidodUravavi/Displays/SimulatorDisplayInteractionError.h"

namespace riduzudidoduravavi {

namespace {

// Several active integrated displays, or none.
[[noreturn]] void throwUnresolved(const std::vector<SimulatorDisplay>& displays)
{
    QStringList activeIntegrated;
    for (const SimulatorDisplay& display : displays) {
        if (display.isIntegrated && display.isActive())
            activeIntegrated << display.uniqueID;
    }
    // Two lit integrated displays "A" and "B" give the ambiguous error naming both; an empty list
    // means none is lit.
    if (!activeIntegrated.isEmpty())
        throw SimulatorDisplayError::ambiguousActiveDisplays(activeIntegrated);
    throw SimulatorDisplayError::noActiveIntegratedDisplay();
}

void requireSettled(const SimulatorDisplayConfiguration::Phase& phase)
{
    if (!phase.settled)
        throw SimulatorDisplayError::transitioning();
}

} // namespace

SimulatorDisplay SimulatorDisplayConfiguration::activeDisplay() const
{
    requireSettled(phase);
    switch (active.kind()) {
    case ActiveDisplay::Kind::identified:
        // The dereference holds because the private constructor leaves identified() as the only
        // way to pair this kind with a display payload.
        return *active.display();
    case ActiveDisplay::Kind::unidentified:
        throw SimulatorDisplayInteractionError::unsupportedCapability(QStringLiteral("an identified integrated display"));
    case ActiveDisplay::Kind::unresolved:
        // No break is needed: the call is noreturn, so control can't fall into the next case.
        throwUnresolved(displays);
    case ActiveDisplay::Kind::unknown:
        break;
    }
    throw SimulatorDisplayInteractionError::unsupportedCapability(QStringLiteral("one active integrated display"));
}

SimulatorDisplayGeometry SimulatorDisplayConfiguration::activeGeometry() const
{
    requireSettled(phase);
    switch (active.kind()) {
    case ActiveDisplay::Kind::identified:
        return active.display()->geometry();
    case ActiveDisplay::Kind::unidentified:
        return *active.geometry();
    case ActiveDisplay::Kind::unresolved:
        throwUnresolved(displays);
    case ActiveDisplay::Kind::unknown:
        break;
    }
    throw SimulatorDisplayInteractionError::unsupportedCapability(QStringLiteral("one integrated display"));
}

} // namespace riduzudidoduravavi
