/*
 * Turns left-button drags on a narrow strip into swipe reports: a press starts a touch, moves past
 * the threshold report the translation, and a started swipe ends in one onRelease. m_isTouching
 * spans the press, m_isSwiping only the part that has been reported, so a plain tap reports
 * nothing.
 */
#include "Screens/WorkspaceRuntime/BrowserSwipeBackEdge.h"

#include <QLineF>
#include <QMouseEvent>

namespace vosk {

BrowserSwipeBackEdge::BrowserSwipeBackEdge(Actions actions, QWidget* parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
{
    setFixedWidth(stripWidth);
    // Nothing to read: the strip is a place to drag, not a control.
    setAccessibleName(QString());
    setFocusPolicy(Qt::NoFocus);
}

void BrowserSwipeBackEdge::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_isTouching = true;
    m_pressLocation = event->globalPosition();
    m_fling.clear();
    m_fling.remember(m_pressLocation, event->timestamp());
}

void BrowserSwipeBackEdge::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_isTouching)
        return;
    m_fling.remember(event->globalPosition(), event->timestamp());
    const QPointF translation = event->globalPosition() - m_pressLocation;
    // Distance counts in every direction: a move of (6, 6) is about 8.5 long and starts the swipe,
    // (5, 5) is about 7.1 and does not. Once started, moves back inside the limit are still
    // reported.
    if (!m_isSwiping && QLineF(QPointF(), translation).length() < leastDistance)
        return;
    m_isSwiping = true;
    if (m_actions.onSwipe)
        m_actions.onSwipe(translation);
}

void BrowserSwipeBackEdge::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_isTouching || event->button() != Qt::LeftButton)
        return;
    m_isTouching = false;
    m_fling.remember(event->globalPosition(), event->timestamp());
    if (!m_isSwiping)
        return;
    m_isSwiping = false;
    // A drag 30 to the right with a coast of 20 gives onRelease(30, 50, 80).
    const double translation = event->globalPosition().x() - m_pressLocation.x();
    const double coast = m_fling.coast().x();
    if (m_actions.onRelease)
        m_actions.onRelease(translation, translation + coast, 4 * coast);
}

void BrowserSwipeBackEdge::hideEvent(QHideEvent* event)
{
    loseTouch();
    QWidget::hideEvent(event);
}

bool BrowserSwipeBackEdge::event(QEvent* event)
{
    // The window took the mouse away (another window, a popup) mid-drag.
    if (event->type() == QEvent::UngrabMouse || event->type() == QEvent::WindowDeactivate)
        loseTouch();
    return QWidget::event(event);
}

void BrowserSwipeBackEdge::loseTouch()
{
    // The flags are cleared before the callback, so a callback that hides the strip and lands here
    // again reports no second release.
    const bool wasSwiping = m_isSwiping;
    m_isTouching = false;
    m_isSwiping = false;
    if (wasSwiping && m_actions.onRelease)
        m_actions.onRelease(0, 0, 0);
}

} // namespace vosk
