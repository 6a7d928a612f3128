/*
 * Draws a growing picture of the window in a child widget that covers it. One progress from 0 to 1
 * drives step, which places the picture, sets the opacity of the whole window and asks for a
 * repaint. At the end the window is set fully opaque and the overlay is deleted.
 */
#include "Views/Animation/WindowZoomOverlay.h"

#include "Views/Animation/ReducedMotion.h"
#include "Views/Animation/Transition.h"
#include "Views/Animation/ZoomTransition.h"

#include <QPainter>
#include <QVariantAnimation>

namespace vosk {

void WindowZoomOverlay::zoom(QWidget* window, QRect sourceOnScreen)
{
    if (ReducedMotion::shared().isOn())
        return;
    // Only the position needs converting: with the window at (100, 50), a source at (300, 200) on
    // the screen stands at (200, 150) inside it.
    const QRect source(window->mapFromGlobal(sourceOnScreen.topLeft()), sourceOnScreen.size());
    auto* overlay = new WindowZoomOverlay(window, source);
    QVariantAnimation* animation = Transition::timed(ZoomTransition::duration, QEasingCurve::InOutQuad)(overlay);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    connect(animation, &QVariantAnimation::valueChanged, overlay,
            [overlay](const QVariant& value) { overlay->step(value.toDouble()); });
    connect(animation, &QVariantAnimation::finished, overlay, [overlay, window] {
        window->setWindowOpacity(1);
        overlay->deleteLater();
    });
    // Sets the picture's rectangle, null until now, and the window's opacity before the overlay
    // first paints.
    overlay->step(0);
    overlay->show();
    overlay->raise();
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void WindowZoomOverlay::zoomFrom(QWidget* window, const QWidget* source)
{
    // The region is also empty for a shown view that is wholly clipped, such as one scrolled out
    // of sight.
    if (source && !source->visibleRegion().isEmpty())
        zoom(window, QRect(source->mapToGlobal(QPoint(0, 0)), source->size()));
}

WindowZoomOverlay::WindowZoomOverlay(QWidget* window, QRect source)
    : QWidget(window), m_picture(window->grab()), m_source(source)
{
    setGeometry(window->rect());
}

void WindowZoomOverlay::step(double progress)
{
    m_current = ZoomTransition::between(m_source, rect(), progress);
    window()->setWindowOpacity(progress);
    update();
}

void WindowZoomOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Hides the live content around the picture while it is still small.
    painter.fillRect(rect(), palette().window());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(m_current, m_picture);
}

} // namespace vosk
