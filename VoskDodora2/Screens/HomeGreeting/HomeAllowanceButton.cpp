/*
 * Lays a widget over its parent and turns taps around the allowance line into a call of the note's
 * show(). Its placing is done in follow, which runs at construction, when the note's frame changes
 * and when the parent is resized, and either sets geometry, mask and stacking together or hides
 * the widget.
 */
#include "Screens/HomeGreeting/HomeAllowanceButton.h"

#include "Screens/HomeGreeting/HomeAllowanceLine.h"
#include "Screens/HomeGreeting/HomeAllowanceNote.h"

#include <QEvent>
#include <QMouseEvent>

namespace vosk {

HomeAllowanceButton::HomeAllowanceButton(HomeAllowanceNote& note, QWidget* parent)
    : QWidget(parent)
    , m_note(note)
{
    setAttribute(Qt::WA_NoSystemBackground);
    connect(&m_note, &HomeAllowanceNote::frameChanged, this, &HomeAllowanceButton::follow);
    // It covers the whole window, whatever the window's size.
    if (parent)
        parent->installEventFilter(this);
    follow();
}

QRect HomeAllowanceButton::tapArea() const
{
    if (m_note.frame().width() <= 0 || !window())
        return {};
    // The note's frame is in the window's coordinates.
    const QRectF area = HomeAllowanceLine::tapArea(m_note.frame());
    return QRect(mapFrom(window(), area.topLeft().toPoint()), area.size().toSize());
}

void HomeAllowanceButton::follow()
{
    // Geometry comes first, because tapArea maps into this widget's coordinates and so depends on
    // its position.
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    const QRect area = tapArea();
    if (area.isEmpty()) {
        hide();
        return;
    }
    // Outside its mask every click goes to the widgets beneath.
    setMask(QRegion(area));
    show();
    raise();
}

bool HomeAllowanceButton::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        follow();
    return QWidget::eventFilter(watched, event);
}

void HomeAllowanceButton::mousePressEvent(QMouseEvent* event)
{
    // Accepting the press makes the matching release arrive here too.
    event->accept();
}

void HomeAllowanceButton::mouseReleaseEvent(QMouseEvent* event)
{
    // A press dragged out of the area before release shows nothing.
    if (tapArea().contains(event->position().toPoint()))
        m_note.show();
    event->accept();
}

} // namespace vosk
