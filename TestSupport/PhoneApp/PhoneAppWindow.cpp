/*
 * Keeps what happened to the window as state and paints the whole picture from it. The event
 * handlers and the bar's timer change the presses, releases, text or bar offset, then call
 * update() for just the area affected. paintEvent() draws from that state, so a repaint for
 * whatever reason, such as a new size, brings every mark back.
 */
#include "PhoneAppWindow.h"

#include "PhoneAppPattern.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int barStepPixels = 3;
constexpr int barIntervalMilliseconds = 16;

} // namespace

PhoneAppWindow::PhoneAppWindow(Options options)
    : m_options(options)
{
    setWindowTitle(phoneapp::windowTitle(QString()));
    // Every pixel is painted each time: no background fill first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    if (m_options.movingBar) {
        connect(&m_barTimer, &QTimer::timeout, this, &PhoneAppWindow::advanceBar);
        m_barTimer.start(barIntervalMilliseconds);
    }
}

void PhoneAppWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintPattern(painter);
    if (m_options.movingBar)
        paintBar(painter);
    // Without a pen drawRect() fills exactly the mark's 9 by 9 pixels; an outline would add one
    // each way. Presses are painted after releases, so a click in one spot shows the press colour.
    painter.setPen(Qt::NoPen);
    painter.setBrush(phoneapp::releaseMarkColour);
    for (const QPoint& release : m_releases)
        painter.drawRect(phoneapp::releaseMark(release));
    painter.setBrush(phoneapp::pressMarkColour);
    for (const QPoint& press : m_presses)
        painter.drawRect(phoneapp::pressMark(press));
    painter.setPen(phoneapp::textColour);
    painter.drawText(phoneapp::textLine(size()), Qt::AlignLeft | Qt::AlignVCenter, m_typed);
}

void PhoneAppWindow::paintPattern(QPainter& painter) const
{
    if (m_options.home) {
        painter.fillRect(rect(), phoneapp::homeColour);
        return;
    }
    for (const phoneapp::Quadrant quadrant : phoneapp::quadrants)
        painter.fillRect(phoneapp::quadrantArea(quadrant, size()), phoneapp::quadrantColour(quadrant));
    painter.fillRect(phoneapp::cornerMark(size()), phoneapp::cornerMarkColour);
}

void PhoneAppWindow::paintBar(QPainter& painter) const
{
    const QRect band = phoneapp::barBand(size());
    painter.fillRect(band, phoneapp::barBandColour);
    painter.fillRect(QRect(band.left() + m_barOffset, band.top(), phoneapp::barWidth(size()), band.height()),
                     phoneapp::barColour);
}

void PhoneAppWindow::advanceBar()
{
    // At least 1, since the remainder below cannot divide by 0. At a width of 400 the bar is 40
    // wide and travel 360, so offset 357 wraps to 0.
    const int travel = std::max(1, width() - phoneapp::barWidth(size()));
    m_barOffset = (m_barOffset + barStepPixels) % travel;
    // The band holds both the bar's old place and its new one, so one update clears and redraws
    // it.
    update(phoneapp::barBand(size()));
}

void PhoneAppWindow::mousePressEvent(QMouseEvent* event)
{
    m_presses.append(event->position().toPoint());
    update(phoneapp::pressMark(m_presses.last()));
}

void PhoneAppWindow::mouseReleaseEvent(QMouseEvent* event)
{
    m_releases.append(event->position().toPoint());
    update(phoneapp::releaseMark(m_releases.last()));
}

void PhoneAppWindow::keyPressEvent(QKeyEvent* event)
{
    // Chopping an empty text leaves it empty, and keys without text, such as Shift, add nothing.
    if (event->key() == Qt::Key_Backspace)
        m_typed.chop(1);
    else
        m_typed += event->text();
    setWindowTitle(phoneapp::windowTitle(m_typed));
    update(phoneapp::textLine(size()));
}
