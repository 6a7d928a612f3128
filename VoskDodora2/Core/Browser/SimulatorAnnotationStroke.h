#pragma once

#include <QList>
#include <QPointF>
#include <QUuid>

namespace vosk {

// One freehand stroke drawn over a picture (a simulator screenshot or a
// browser page). Points are fractions of the drawing surface's width and
// height, each between 0 and 1, so a stroke lands on the same spot however
// large the picture is drawn.
struct SimulatorAnnotationStroke {
    QUuid id;
    QList<QPointF> points;

    bool operator==(const SimulatorAnnotationStroke&) const = default;
};

} // namespace vosk
