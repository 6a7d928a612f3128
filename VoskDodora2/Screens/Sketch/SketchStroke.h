#pragma once

#include <QPointF>
#include <QVector>

namespace vosk {

// One stroke of the pen, in the canvas's points. Its colour is the label
// colour of whatever scheme it is drawn in, so a sketch reads on black paper
// as on white.
struct SketchStroke {
    QVector<QPointF> points;
    double width = 5;

    bool operator==(const SketchStroke&) const = default;
};

} // namespace vosk
