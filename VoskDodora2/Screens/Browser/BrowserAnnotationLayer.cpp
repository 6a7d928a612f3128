/*
 * Creates and destroys the drawing surface as annotation mode goes on and off. The surface keeps
 * no link to the layer's own state: it reads and writes strokes through two callbacks into the
 * shared annotation object, whose change signal repaints it.
 */
#include "Screens/Browser/BrowserAnnotationLayer.h"

#include "Core/Browser/BrowserAnnotation.h"
#include "Screens/Browser/SimulatorAnnotationOverlay.h"

namespace vosk {

BrowserAnnotationLayer::BrowserAnnotationLayer(BrowserAnnotation* annotation, bool isAnnotationMode, QWidget* parent)
    : QWidget(parent), m_annotation(annotation)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setAnnotationMode(isAnnotationMode);
}

void BrowserAnnotationLayer::setAnnotationMode(bool isAnnotationMode)
{
    m_isAnnotationMode = isAnnotationMode;
    setAttribute(Qt::WA_TransparentForMouseEvents, !isAnnotationMode);
    // Turning the mode on twice keeps the present surface. Deleting it clears the guarded pointer,
    // so the next turn on builds a new one.
    if (isAnnotationMode && !m_surface)
        showSurface();
    else if (!isAnnotationMode)
        delete m_surface;
}

void BrowserAnnotationLayer::resizeEvent(QResizeEvent*)
{
    if (m_surface)
        m_surface->setGeometry(rect());
}

void BrowserAnnotationLayer::showSurface()
{
    // Without an annotation object the mode still counts as on, but surface() stays null.
    if (!m_annotation)
        return;
    // A fresh surface each time, so no stroke of an earlier session is still
    // the one being drawn.
    QPointer<BrowserAnnotation> annotation = m_annotation;
    // The callbacks hold a guarded pointer, so if the annotation goes before the surface, reads
    // give an empty list and writes are dropped.
    AnnotationStrokesBinding strokes{
        [annotation] { return annotation ? annotation->strokes() : QList<SimulatorAnnotationStroke>(); },
        [annotation](const QList<SimulatorAnnotationStroke>& written) {
            if (annotation)
                annotation->setStrokes(written);
        }};
    m_surface = new SimulatorAnnotationOverlay(std::move(strokes), this);
    m_surface->setGeometry(rect());
    connect(m_annotation, &BrowserAnnotation::strokesChanged, m_surface, qOverload<>(&QWidget::update));
    m_surface->show();
}

} // namespace vosk
