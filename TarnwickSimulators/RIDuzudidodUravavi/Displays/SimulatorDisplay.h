#pragma once

#include "RIDuzudidodUravavi/Displays/SimulatorDisplayActivity.h"
#include "RIDuzudidodUravavi/Displays/SimulatorDisplayGeometry.h"

#include <QString>

namespace riduzudidoduravavi {

// One display as the simulator reports it.
struct SimulatorDisplay {
    QString uniqueID;
    QString name;
    SimulatorDisplayActivity activity = SimulatorDisplayActivity::unknown;
    bool isPrimary = false;
    bool isIntegrated = false;
    QRectF bounds;
    double scale = 1;
    SimulatorDisplayRotation rotation = SimulatorDisplayRotation::upright;

    bool isActive() const { return activity == SimulatorDisplayActivity::active; }
    SimulatorDisplayGeometry geometry() const { return {bounds, scale, rotation}; }
    // The bounds' size in pixels as the person sees it.
    QSizeF size() const;

    bool operator==(const SimulatorDisplay& other) const;
};

} // namespace riduzudidoduravavi
