#pragma once

#include "Core/Browser/SimulatorAnnotationStroke.h"

#include <QColor>
#include <QList>
#include <QSizeF>

class QPainter;

// How annotation strokes are drawn over a surface (the live overlay and the
// picture the workspace sends), measured against the surface's size.
namespace vosk::SimulatorAnnotationPainter {

// The pen width for a surface: a little under a hundredth of its shorter
// side, never thinner than 4.
double strokeWidth(const QSizeF& surface);

// A stroke of one point is a disc of the pen's width; a longer one a line
// through its points with round caps and joins.
void paint(QPainter& painter, const QList<SimulatorAnnotationStroke>& strokes, const QSizeF& surface,
           const QColor& color);

} // namespace vosk::SimulatorAnnotationPainter
