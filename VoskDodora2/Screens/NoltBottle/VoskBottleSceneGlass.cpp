/*
 * Draws the bottle's glass and its shadows into one image and shows that image at the reveal's
 * opacity, so overlapping parts fade as a whole. The image is kept and made again when the
 * bottle's size, the pixel ratio, the text colour or the colour scheme changes; a new reveal just
 * repaints it.
 */
#include "Screens/NoltBottle/VoskBottleSceneGlass.h"

#include "Screens/NoltBottle/NoltGlassShadows.h"
#include "Screens/NoltBottle/VoskBottleNoltView.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vosk {

VoskBottleSceneGlass::VoskBottleSceneGlass(VoskBottleNoltView* bottle, QWidget* parent)
    : QWidget(parent)
    , m_bottle(bottle)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void VoskBottleSceneGlass::setReveal(double reveal)
{
    m_reveal = std::clamp(std::isfinite(reveal) ? reveal : 0.0, 0.0, 1.0);
    update();
}

QRect VoskBottleSceneGlass::placeFor(const QRect& bottle)
{
    // Rounded up so that the shadows' last fraction of a point fits: a reach of 12.3 would give 13
    // on each side.
    const int reach = int(std::ceil(NoltGlassShadows::reach));
    return bottle.adjusted(-reach, -reach, reach, reach);
}

// Needs a living bottle, which the paint event checks first. The reference points to the kept
// image and shows the new drawing after a later call.
const QImage& VoskBottleSceneGlass::glassWithShadows(const QRectF& bottle, double ratio)
{
    // The size is rounded to whole points, so widths of 100.2 and 100.4 share one image.
    const Drawn wanted{bottle.size().toSize(), ratio, m_bottle->palette().color(QPalette::WindowText).rgba(), colorSchemeOf(m_bottle->palette())};
    if (wanted == m_drawnFor && !m_drawn.isNull())
        return m_drawn;
    const QSizeF room = bottle.size() + QSizeF(2, 2) * NoltGlassShadows::reach;
    QImage glass(QSize(int(std::ceil(room.width() * ratio)), int(std::ceil(room.height() * ratio))), QImage::Format_ARGB32_Premultiplied);
    glass.fill(Qt::transparent);
    glass.setDevicePixelRatio(ratio);
    {
        // The inner block ends the painter before the shadows are made from the image.
        QPainter painter(&glass);
        m_bottle->paintGlass(painter, QRectF(QPointF(NoltGlassShadows::reach, NoltGlassShadows::reach), bottle.size()));
    }
    m_drawn = NoltGlassShadows::withShadows(glass, wanted.scheme);
    m_drawnFor = wanted;
    return m_drawn;
}

void VoskBottleSceneGlass::paintEvent(QPaintEvent*)
{
    // Beside the bottle in their parent.
    if (!m_bottle || m_reveal <= 0)
        return;
    // Subtracting the two positions works because both widgets measure theirs from the same
    // parent.
    const QRectF bottle = m_bottle->bottleRect(m_bottle->size()).translated(m_bottle->pos() - pos());
    if (bottle.isEmpty())
        return;
    QPainter painter(this);
    painter.setOpacity(m_reveal);
    painter.drawImage(bottle.topLeft() - QPointF(NoltGlassShadows::reach, NoltGlassShadows::reach), glassWithShadows(bottle, devicePixelRatioF()));
}

} // namespace vosk
