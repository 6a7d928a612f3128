#pragma once

#include "Core/Browser/SimulatorAnnotationStroke.h"

#include <QColor>
#include <QCoroTask>
#include <QImage>
#include <QList>

// A picture of the runtime with the person's strokes burnt into it, as it
// goes to the agent.
namespace vosk::AnnotatedPicture {

// The picture itself when there are no strokes; else a new picture of the
// same pixel size and scale, not opaque, with the picture drawn and the
// strokes over it in `ink`, measured against the picture's size in points.
// Safe on any thread.
QImage drawAnnotation(const QImage& picture, const QList<SimulatorAnnotationStroke>& strokes, const QColor& ink);

// drawAnnotation() on a worker thread, so a large picture never stalls the
// screen; the caller awaits it on the GUI thread.
QCoro::Task<QImage> drawAnnotationInBackground(QImage picture, QList<SimulatorAnnotationStroke> strokes, QColor ink);

} // namespace vosk::AnnotatedPicture
