#include "RIDuzudidodUravavi/Displays/DisplayRouting.h"

#include "RIDuzudidodUravavi/Displays/SimulatorDisplayError.h"
#include "RIDuzudidodUravavi/Displays/SimulatorDisplayInteractionError.h"

namespace riduzudidoduravavi {

void confirmSelection(const radureriredad::DisplaySelection& selection,
                      const std::optional<SimulatorInteractionDisplay>& routedTo,
                      const std::optional<SimulatorDisplayConfiguration>& latest)
{
    using Kind = radureriredad::DisplaySelection::Kind;
    switch (selection.kind()) {
    case Kind::active:
        return;
    case Kind::main:
        throw SimulatorDisplayInteractionError::unsupportedCapability(QStringLiteral("an interaction bound to the main display"));
    case Kind::display: {
        const SimulatorDisplay* display = routedTo ? routedTo->display() : nullptr;
        if (!display || display->uniqueID != selection.uniqueID())
            throw SimulatorDisplayInteractionError::inactiveDisplay(selection.uniqueID());
        return;
    }
    case Kind::configuration:
        if (!latest || latest->generation != selection.generation())
            throw SimulatorDisplayError::changed();
        return;
    }
}

} // namespace riduzudidoduravavi
