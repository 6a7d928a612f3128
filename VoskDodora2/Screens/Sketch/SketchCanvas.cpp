/*
 * Turns mouse, tablet and touch input into strokes or erasures, and keeps whole drawings as undo
 * and redo steps. Each input kind feeds the same begin, extend and end calls. m_beforeGesture
 * holds the drawing from before the gesture and also marks that one is running. A pen stroke stays
 * in m_stroke until end() adds it, while the eraser changes m_drawing at once; either way the
 * gesture becomes one step through commit().
 */
#include "Screens/Sketch/SketchCanvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTabletEvent>
#include <QTouchEvent>

namespace vosk {

namespace {

// How far around the pointer the eraser reaches, in points.
constexpr double eraserRadius = 8;

} // namespace

SketchCanvas::SketchCanvas(QWidget* parent)
    : QWidget(parent)
{
    // Qt clears nothing behind an opaque widget, so paintEvent has to fill the whole rectangle
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_AcceptTouchEvents);
    setAccessibleName(QStringLiteral("Sketch canvas"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::CrossCursor);
}

void SketchCanvas::setDrawing(const SketchDrawing& drawing)
{
    if (drawing == m_drawing)
        return;
    SketchDrawing before = std::exchange(m_drawing, drawing);
    commit(std::move(before));
}

void SketchCanvas::setTool(Tool tool)
{
    if (m_tool == tool)
        return;
    m_tool = tool;
    emit toolChanged(tool);
}

void SketchCanvas::setPaperScheme(ColorScheme scheme)
{
    if (m_scheme == scheme)
        return;
    m_scheme = scheme;
    update();
}

void SketchCanvas::undo()
{
    // During a gesture the history stays put, since end() will still commit the drawing saved by
    // begin().
    if (m_undo.empty() || m_beforeGesture)
        return;
    // The current drawing moves to the redo stack as the last undo step takes its place. The pop
    // must follow, because back() is only a moved-from shell by then.
    m_redo.push_back(std::exchange(m_drawing, std::move(m_undo.back())));
    m_undo.pop_back();
    update();
    emit drawingChanged();
    emit historyChanged();
}

void SketchCanvas::redo()
{
    if (m_redo.empty() || m_beforeGesture)
        return;
    m_undo.push_back(std::exchange(m_drawing, std::move(m_redo.back())));
    m_redo.pop_back();
    update();
    emit drawingChanged();
    emit historyChanged();
}

// Expects m_drawing to hold the new state already and takes the old one. A new change clears the
// redo stack, as its steps led on from a state that has been left.
void SketchCanvas::commit(SketchDrawing before)
{
    m_undo.push_back(std::move(before));
    m_redo.clear();
    update();
    emit drawingChanged();
    emit historyChanged();
}

void SketchCanvas::begin(QPointF point)
{
    m_beforeGesture = m_drawing;
    if (m_tool == Tool::Pen) {
        m_stroke = SketchStroke{{point}, penWidth};
        update();
    } else {
        m_drawing.eraseAt(point, eraserRadius);
        update();
    }
}

void SketchCanvas::extend(QPointF point)
{
    if (!m_beforeGesture)
        return;
    // The kind of gesture is read from m_stroke, not from m_tool, so a tool change midway does not
    // turn a stroke into an erasure.
    if (m_stroke) {
        m_stroke->points.push_back(point);
    } else {
        m_drawing.eraseAt(point, eraserRadius);
    }
    update();
}

void SketchCanvas::end()
{
    if (!m_beforeGesture)
        return;
    SketchDrawing before = std::move(*m_beforeGesture);
    // Reset before commit() emits its signals, so that a slot calling undo() is not refused.
    m_beforeGesture.reset();
    if (m_stroke)
        m_drawing.add(std::move(*std::exchange(m_stroke, std::nullopt)));
    // An eraser that touched nothing leaves the drawing equal to the saved one, and no empty undo
    // step is added.
    if (m_drawing == before) {
        update();
        return;
    }
    commit(std::move(before));
}

void SketchCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), SketchDrawing::paperColor(m_scheme));
    m_drawing.draw(painter, m_scheme);
    // The unfinished stroke is drawn through a temporary drawing, so it looks the same now as
    // after it is added.
    if (m_stroke) {
        SketchDrawing current;
        current.add(*m_stroke);
        current.draw(painter, m_scheme);
    }
}

void SketchCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    begin(event->position());
}

void SketchCanvas::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        extend(event->position());
}

void SketchCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    extend(event->position());
    end();
}

void SketchCanvas::tabletEvent(QTabletEvent* event)
{
    // A pen's eraser end erases whatever tool is chosen.
    const bool erasing = event->pointerType() == QPointingDevice::PointerType::Eraser;
    switch (event->type()) {
    case QEvent::TabletPress: {
        // The tool is swapped only while begin() reads it, and without toolChanged, so the chosen
        // tool stays as it was. Later moves still erase because begin() made no m_stroke.
        const Tool chosen = m_tool;
        if (erasing)
            m_tool = Tool::Eraser;
        begin(event->position());
        m_tool = chosen;
        break;
    }
    case QEvent::TabletMove:
        extend(event->position());
        break;
    case QEvent::TabletRelease:
        end();
        break;
    default:
        break;
    }
    // Qt follows an unaccepted tablet event with a mouse event, which would draw the same gesture
    // twice.
    event->accept();
}

bool SketchCanvas::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
        auto* touch = static_cast<QTouchEvent*>(event);
        // One finger draws; a second one is not a second pen.
        if (touch->points().isEmpty())
            return true;
        const QPointF point = touch->points().first().position();
        if (event->type() == QEvent::TouchBegin)
            begin(point);
        else if (event->type() == QEvent::TouchUpdate)
            extend(point);
        else if (event->type() == QEvent::TouchEnd) {
            extend(point);
            end();
        } else {
            // A cancelled touch leaves the drawing as it was.
            if (m_beforeGesture)
                m_drawing = *std::exchange(m_beforeGesture, std::nullopt);
            m_stroke.reset();
            update();
        }
        // Accepting the touch begin is what makes Qt send the later updates and the end to this
        // widget.
        event->accept();
        return true;
    }
    default:
        return QWidget::event(event);
    }
}

} // namespace vosk
