/*
 * Turns each falling pearl's centre and radius, given relative to the bottle, into shapes in the
 * painter's coordinates, then paints them as a shaded ball with a highlight. The colours derive
 * from the drink's tone and are mixed once for all pearls of a frame.
 */
#include "Screens/NoltBottle/VoskBottleFallingPearls.h"

#include "Screens/NoltBottle/NoltColors.h"

#include <QPainter>
#include <QRadialGradient>

namespace vosk {

NoltFallingPearlDrawing NoltFallingPearlDrawing::of(const NoltPearls::Falling& pearl, QPointF bottleTopLeft)
{
    const QPointF p = bottleTopLeft + QPointF(pearl.center.dx, pearl.center.dy);
    const double r = pearl.radius;
    NoltFallingPearlDrawing drawing;
    drawing.ball = QRectF(p.x() - r, p.y() - r, 2 * r, 2 * r);
    // For a radius of 10 the light sits 3 left of and 3.8 above the centre. The far rim is then
    // about 14.8 away, beyond the gradient's 13, and takes the deep colour whole.
    drawing.lightCentre = QPointF(p.x() - 0.3 * r, p.y() - 0.38 * r);
    drawing.lightRadius = 1.3 * r;
    drawing.shine = QRectF(p.x() - 0.5 * r, p.y() - 0.58 * r, 0.44 * r, 0.32 * r);
    return drawing;
}

namespace VoskBottleFallingPearls {

QColor paleOf(const QColor& tone)
{
    return NoltColors::perceptuallyMixed(tone, Qt::white, 0.1);
}

QColor deepOf(const QColor& tone)
{
    // Mixed from the tone, so the rim follows the drink's colour instead of being one fixed brown.
    return NoltColors::perceptuallyMixed(tone, QColor::fromRgbF(0.5f, 0.29f, 0.13f), 0.45);
}

void paint(QPainter& painter, const std::vector<NoltPearls::Falling>& pearls, const QColor& tone, QPointF bottleTopLeft)
{
    if (pearls.empty())
        return;
    const QColor pale = paleOf(tone);
    const QColor deep = deepOf(tone);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (const NoltPearls::Falling& pearl : pearls) {
        const NoltFallingPearlDrawing drawing = NoltFallingPearlDrawing::of(pearl, bottleTopLeft);
        // Written as a negation so that a NaN radius is skipped along with zero and negative ones.
        if (!(drawing.lightRadius > 0))
            continue;
        QRadialGradient light(drawing.lightCentre, drawing.lightRadius);
        light.setColorAt(0, pale);
        light.setColorAt(0.55, tone);
        light.setColorAt(1, deep);
        painter.setBrush(light);
        painter.drawEllipse(drawing.ball);
        painter.setBrush(NoltColors::withAlpha(Qt::white, 0.8));
        painter.drawEllipse(drawing.shine);
    }
    painter.restore();
}

} // namespace VoskBottleFallingPearls
} // namespace vosk
