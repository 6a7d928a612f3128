#include "RIDuzudidodUravavi/Displays/SimulatorDisplay.h"

#include "RIDuzudidodUravavi/Displays/DisplayRectangles.h"

namespace riduzudidoduravavi {

QSizeF SimulatorDisplay::size() const
{
    const QSizeF pixels(rectangleWidth(bounds), rectangleHeight(bounds));
    return isQuarterTurn(rotation) ? pixels.transposed() : pixels;
}

bool SimulatorDisplay::operator==(const SimulatorDisplay& other) const
{
    return uniqueID == other.uniqueID && name == other.name && activity == other.activity
           && isPrimary == other.isPrimary && isIntegrated == other.isIntegrated
           && rectanglesEqual(bounds, other.bounds) && scale == other.scale && rotation == other.rotation;
}

} // namespace riduzudidoduravavi
