/*
 * Turns left-button drags into strokes. Press and move both lead to record, which reads the bound
 * strokes, has the recorder work out the new list from the pointer and the widget's size, and
 * writes it back. Painting reads the binding afresh, so it shows whatever the store holds then.
 */
#include "Screens/Browser/SimulatorAnnotationOverlay.h"

#include "Screens/Browser/SimulatorAnnotationPainter.h"
#include "Views/Symbols/StandardColor.h"

#include <QMouseEvent>
#include <QPainter>

namespace vosk {

SimulatorAnnotationOverlay::SimulatorAnnotationOverlay(AnnotationStrokesBinding strokes, QWidget* parent)
    : QWidget(parent), m_strokes(std::move(strokes))
{
    setAttribute(Qt::WA_NoSystemBackground);
    setCursor(Qt::CrossCursor);
}

void SimulatorAnnotationOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    SimulatorAnnotationPainter::paint(painter, m_strokes.read(), size(), standardColor(StandardColor::red, palette()));
}

void SimulatorAnnotationOverlay::mousePressEvent(QMouseEvent* event)
{
    // One drag at a time: a second button joins no stroke.
    if (event->button() != Qt::LeftButton || m_isDragging)
        return;
    m_isDragging = true;
    record(event->position());
}

void SimulatorAnnotationOverlay::mouseMoveEvent(QMouseEvent* event)
{
    if (m_isDragging)
        record(event->position());
}

void SimulatorAnnotationOverlay::mouseReleaseEvent(QMouseEvent* event)
{
    // Letting go of another button during a drag leaves the drag running.
    if (event->button() != Qt::LeftButton || !m_isDragging)
        return;
    m_isDragging = false;
    m_recorder.dragEnded();
}

void SimulatorAnnotationOverlay::record(const QPointF& point)
{
    const QList<SimulatorAnnotationStroke> before = m_strokes.read();
    QList<SimulatorAnnotationStroke> after = m_recorder.dragChanged(before, point, size());
    // A move that changes nothing causes neither a write to the store nor a repaint.
    if (after == before)
        return;
    m_strokes.write(after);
    update();
}

} // namespace vosk
