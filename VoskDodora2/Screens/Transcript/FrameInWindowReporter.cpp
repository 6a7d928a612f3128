/*
 * Watches the widget and, once it is shown, its containers below the window, and turns their
 * events into a callback for each frame that differs from the last. The reporter is the widget's
 * child and so is destroyed with it.
 */
#include "Screens/Transcript/FrameInWindowReporter.h"

#include <QEvent>

namespace vosk {

FrameInWindowReporter::FrameInWindowReporter(QWidget* widget, Area area, Callback callback)
    : QObject(widget)
    , m_widget(widget)
    , m_area(std::move(area))
    , m_callback(std::move(callback))
{
    widget->installEventFilter(this);
    if (widget->isVisible())
        watchAncestors();
}

QRectF FrameInWindowReporter::frame() const
{
    // A part at (4, 2) in a widget that stands at (10, 20) in its window comes out at (14, 22).
    return m_area().translated(QPointF(m_widget->mapTo(m_widget->window(), QPoint(0, 0))));
}

void FrameInWindowReporter::report()
{
    if (!m_callback || !m_widget->isVisible())
        return;
    const QRectF now = frame();
    if (m_reported == now)
        return;
    // Stored before the call, so a callback that leads back into report() with the same frame
    // stops there.
    m_reported = now;
    m_callback(now);
}

bool FrameInWindowReporter::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
        if (watched == m_widget)
            watchAncestors();
        report();
        break;
    case QEvent::Hide:
        // Forgetting the frame makes the next show report even if nothing has moved.
        if (watched == m_widget)
            m_reported.reset();
        break;
    case QEvent::ParentChange:
        if (watched == m_widget && m_widget->isVisible())
            watchAncestors();
        break;
    case QEvent::Move:
        report();
        break;
    case QEvent::Resize:
        // The widget's own part moves only once its owner laid it out anew,
        // and the owner reports then.
        if (watched != m_widget)
            report();
        break;
    default:
        break;
    }
    // The filter only observes; true would keep the event from the watched widget.
    return false;
}

void FrameInWindowReporter::watchAncestors()
{
    for (const QPointer<QWidget>& ancestor : std::as_const(m_watched)) {
        if (ancestor)
            ancestor->removeEventFilter(this);
    }
    m_watched.clear();
    for (QWidget* ancestor = m_widget->parentWidget(); ancestor != nullptr && !ancestor->isWindow();
         ancestor = ancestor->parentWidget()) {
        ancestor->installEventFilter(this);
        m_watched.append(ancestor);
    }
}

} // namespace vosk
