#pragma once

#include "RIDuzudidodUravavi/Displays/SimulatorDisplayRotation.h"
#include "RIDuzudidodUravavi/HID/Events/SimulatorHIDValues.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace riduzudidoduravavi {

// The shape of one display: bounds in framebuffer pixels, scale in pixels per
// point and the rotation of its content.
struct SimulatorDisplayGeometry {
    QRectF bounds;
    double scale = 1;
    SimulatorDisplayRotation rotation = SimulatorDisplayRotation::upright;

    // The size in points in the display's native orientation.
    QSizeF unrotatedPointSize() const;
    // The size in points as the person sees it.
    QSizeF pointSize() const;
    // The screen surface's size in pixels, rounded halves away from zero.
    QSizeF surfacePixelSize() const;
    // A point of the rotated point space in the unrotated one; throws
    // SimulatorDisplayInteractionError::invalidPoint outside [0, pointSize].
    QPointF unrotatedPoint(QPointF point) const;
    // The edge of the unrotated display that a seen edge lies on.
    SimulatorHIDEdge unrotatedEdge(SimulatorHIDEdge seen) const;

    bool operator==(const SimulatorDisplayGeometry& other) const;
};

} // namespace riduzudidoduravavi
