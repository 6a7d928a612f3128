/*
 * Shows the scene behind the bottle, with the drink over it, as seen through bending glass. A
 * change of strength stores clamped values and asks for a repaint; painting then renders both
 * layers into an image somewhat larger than the bottle, bends that image and draws it clipped to
 * the bottle's outline. Positions are worked out in the parent's coordinates, which this widget,
 * the background and the bottle share.
 */
#include "Screens/NoltBottle/VoskBottleRefraction.h"

#include "Screens/NoltBottle/NoltGlassRefraction.h"
#include "Screens/NoltBottle/VoskBottleNoltView.h"
#include "Screens/NoltBottle/VoskBottleShape.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vosk {
namespace {

// Red and blue part by this share of the bending, at full reveal.
constexpr double fullDispersion = 0.05;

// The test for not a number comes first because clamping would let it through: its comparisons
// with both limits are false.
double unitHeld(double value)
{
    return std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
}

} // namespace

VoskBottleRefraction::VoskBottleRefraction(QWidget* behind, VoskBottleNoltView* bottle, QWidget* parent)
    : QWidget(parent)
    , m_behind(behind)
    , m_bottle(bottle)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void VoskBottleRefraction::setStrength(double refraction, double reveal)
{
    const double held = std::isnan(refraction) ? 0.0 : std::clamp(refraction, 0.0, NoltGlassRefraction::strongest);
    // Compares the values as they are kept, so a reveal that goes from 1 to 1.4 is no change and
    // costs no repaint.
    if (held == m_refraction && unitHeld(reveal) == m_reveal)
        return;
    m_refraction = held;
    m_reveal = unitHeld(reveal);
    update();
}

double VoskBottleRefraction::bending() const
{
    // The bending grows with the reveal: a refraction of 0.8 at half reveal bends by 0.4.
    return m_reveal * m_refraction;
}

QImage VoskBottleRefraction::picture(QRect area, double ratio) const
{
    QImage image((QSizeF(area.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    if (m_behind) {
        // The area is in the parent's coordinates, while rendering wants the region in those of
        // the widget behind; its top-left corner lands on the image's origin.
        const QRect underneath = QRect(m_behind->mapFrom(parentWidget(), area.topLeft()), area.size());
        m_behind->render(&painter, QPoint(), QRegion(underneath), QWidget::DrawChildren);
    }
    if (m_bottle) {
        painter.setRenderHint(QPainter::Antialiasing);
        // Fades the drink alone. The background was rendered before at full opacity, so at a low
        // reveal it shows through the drink.
        painter.setOpacity(m_reveal);
        const QPoint bottleOrigin = m_bottle->mapTo(parentWidget(), QPoint()) - area.topLeft();
        m_bottle->paintLiquid(painter, m_bottle->bottleRect(m_bottle->size()).translated(bottleOrigin));
    }
    return image;
}

void VoskBottleRefraction::paintEvent(QPaintEvent*)
{
    // A hidden bottle leaves early and saves the rendering and the bending, which work on a whole
    // image.
    if (!m_bottle || m_reveal <= 0)
        return;
    const QRectF bottle = m_bottle->bottleRect(m_bottle->size()).translated(m_bottle->mapTo(parentWidget(), QPoint()));
    if (bottle.isEmpty())
        return;
    // The glass may show the picture from as far as its reach around each point.
    const double reachX = NoltGlassRefraction::reachAcross * bottle.width();
    const double reachY = NoltGlassRefraction::reachDown * bottle.height();
    // Growing to whole points gives the picture a whole origin, which the drink and the final
    // drawing both subtract.
    const QRect area = bottle.adjusted(-reachX, -reachY, reachX, reachY).toAlignedRect();
    const double ratio = devicePixelRatioF();
    // The bending works in pixels of the picture. With a ratio of 2, a bottle starting 6.5 points
    // into the area starts at pixel 13.
    const QRectF bottleInPixels(QPointF(bottle.topLeft() - area.topLeft()) * ratio, bottle.size() * ratio);
    QImage bent = NoltGlassRefraction::bend(picture(area, ratio), bottleInPixels, bending(), m_reveal * fullDispersion);
    bent.setDevicePixelRatio(ratio);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Turns the parent's coordinates into this widget's own, for the clip and the image alike;
    // shifting just one would slide the picture inside its outline.
    const QPoint origin = mapTo(parentWidget(), QPoint());
    painter.setClipPath(VoskBottleShape::path(bottle.translated(-origin)));
    painter.drawImage(QPointF(area.topLeft() - origin), bent);
}

} // namespace vosk
