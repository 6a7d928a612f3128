/*
 * Paints a transparent overlay from three values: flash opacity, border flag and corner radius.
 * Each setter drops an unchanged value and otherwise stores it and schedules a repaint, so
 * painting alone turns the state into pixels, with the border over the flash.
 */
#include "Screens/Browser/BrowserPageDecorations.h"

#include "Views/Style/ContinuousRoundedRect.h"
#include "Views/Symbols/StandardColor.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

namespace vosk {

BrowserPageDecorations::BrowserPageDecorations(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void BrowserPageDecorations::setFlashOpacity(double opacity)
{
    // Clamped before the comparison, so a call with 1.3 after one with 1.0 counts as unchanged and
    // repaints nothing.
    opacity = std::clamp(opacity, 0.0, 1.0);
    if (opacity == m_flashOpacity)
        return;
    m_flashOpacity = opacity;
    update();
}

void BrowserPageDecorations::setAnnotationBorder(bool isShown)
{
    if (isShown == m_isAnnotationBorderShown)
        return;
    m_isAnnotationBorderShown = isShown;
    update();
}

void BrowserPageDecorations::setCornerRadius(double radius)
{
    if (radius == m_cornerRadius)
        return;
    m_cornerRadius = radius;
    update();
}

void BrowserPageDecorations::paintEvent(QPaintEvent*)
{
    if (m_flashOpacity <= 0 && !m_isAnnotationBorderShown)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_flashOpacity > 0) {
        // The save and restore keep the blend mode and opacity of the flash from reaching the
        // border.
        painter.save();
        painter.setCompositionMode(QPainter::CompositionMode_Screen);
        painter.setOpacity(m_flashOpacity);
        painter.fillRect(rect(), Qt::white);
        painter.restore();
    }
    if (m_isAnnotationBorderShown) {
        // Drawn inside the outline: the pen's middle runs half its width in.
        const double inset = annotationBorderWidth / 2;
        const QRectF inner = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
        painter.setPen(QPen(standardColor(StandardColor::red, palette()), annotationBorderWidth));
        painter.setBrush(Qt::NoBrush);
        // The 2.5 wide pen gives an inset of 1.25: a radius of 12 becomes 10.75, and one below
        // 1.25 stops at 0.
        painter.drawPath(ContinuousRoundedRect::path(inner, std::max(m_cornerRadius - inset, 0.0)));
    }
}

} // namespace vosk
