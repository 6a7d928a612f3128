#pragma once

#include "Core/Browser/SimulatorAnnotationStroke.h"

#include <QList>
#include <QObject>

namespace vosk {

// The strokes a person draws over a workspace's browser page to point the
// agent at something, in drawing order. The workspace keeps one for its
// life, clears it when annotating starts and after the annotated picture
// went out. Main thread.
class BrowserAnnotation final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    const QList<SimulatorAnnotationStroke>& strokes() const { return m_strokes; }
    // Tells observers only of different strokes, so clearing an empty store
    // redraws nothing.
    void setStrokes(const QList<SimulatorAnnotationStroke>& strokes);
    // Whether any stroke has a point: only then is there ink to draw into
    // the page's picture.
    bool hasInk() const;

signals:
    void strokesChanged();

private:
    QList<SimulatorAnnotationStroke> m_strokes;
};

} // namespace vosk
