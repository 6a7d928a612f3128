#pragma once

#include "Screens/Browser/SimulatorAnnotationOverlay.h"

#include <QPointer>
#include <QWidget>

namespace vosk {

class BrowserAnnotation;

// The layer of the browser panel on which the person draws over the page:
// while annotation mode is on it shows the drawing surface bound to the
// workspace's strokes; while off it shows nothing and lets every click
// through to the page. Turning the mode off leaves the strokes in the store.
class BrowserAnnotationLayer final : public QWidget {
    Q_OBJECT

public:
    BrowserAnnotationLayer(BrowserAnnotation* annotation, bool isAnnotationMode, QWidget* parent = nullptr);

    bool isAnnotationMode() const { return m_isAnnotationMode; }
    void setAnnotationMode(bool isAnnotationMode);
    // The drawing surface while annotation mode is on, else none.
    SimulatorAnnotationOverlay* surface() const { return m_surface; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showSurface();

    QPointer<BrowserAnnotation> m_annotation;
    bool m_isAnnotationMode = false;
    QPointer<SimulatorAnnotationOverlay> m_surface;
};

} // namespace vosk
